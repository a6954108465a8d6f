// The manager's instance and the device log lines.
#include "sonavex/soundmanager.h"

#include "Base/Z3D_Log.h"
#include "sonavex/oggplayerbase.h"
#include "sonavex/soundmanagerdx.h"

namespace Zelk3D {

// Owns the manager, so resetting it deletes the manager held before.
ScopedPtr<SoundManager> SoundManager::m_instance;

void SoundManager::create(const std::string& name, int kind)
{
    if (kind == SOUNDMANAGER_DIRECTSOUND) {
        // The new manager is built before the old one is touched, so a constructor that throws
        // leaves the old manager in place and running.
        auto* manager = new SoundManagerDX(name);
        // The old manager's stream thread must end before the manager goes.
        if (m_instance.get() != nullptr) {
            m_instance->closeThread();
        }
        // The old manager is deleted only after its closeThread; the new one has no player until
        // its init runs.
        m_instance.reset(manager);
    }
    logMessage("SoundManager created");
}

SoundManager* SoundManager::instance()
{
    return m_instance.get();
}

SoundManager::~SoundManager()
{
    for (SoundDevice* device : m_devices) {
        // The manager owns every listed device, including those the enumeration callback adds.
        delete device;
    }
}

void SoundDevice::logInfo() const
{
    logToChannel(LOGCHANNEL_DX9, m_name + ": " + m_description);
}

void SoundDeviceDX::report() const
{
    // Sixty-one '=' characters frame the report above and below.
    const std::string rule(61, '=');
    logToChannel(LOGCHANNEL_DX9, rule);
    logToChannel(LOGCHANNEL_DX9, "Driver information: ");
    logToChannel(LOGCHANNEL_DX9, m_description + "Emulated Driver: " + std::to_string(m_emulated) +
                                     ". Certified: " + std::to_string(m_certified));
    logToChannel(LOGCHANNEL_DX9, rule);
}

}  // namespace Zelk3D
