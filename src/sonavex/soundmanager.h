// The sound library's manager interface, its process-wide instance, and the sound devices it
// lists. The manager owns the music player and the listed devices.
#pragma once

#include "Common/Core/Z3D_PtrBase.h"
#include "Common/Core/Z3D_SharedObject.h"

#include <string>
#include <vector>

namespace Zelk3D {

class OggPlayerBase;

enum SoundManagerKind { SOUNDMANAGER_DIRECTSOUND = 1 };

// A sound device found by enumeration.
class SoundDevice : public SharedObject
{
public:
    SoundDevice(const std::string& name, const std::string& description) : m_name(name), m_description(description) {}

    // One line: "<name>: <description>".
    virtual void logInfo() const;
    // The driver report, four lines.
    virtual void report() const = 0;

    const std::string& getName() const { return m_name; }
    const std::string& getDescription() const { return m_description; }

protected:
    std::string m_name;
    std::string m_description;
};

class SoundDeviceDX : public SoundDevice
{
public:
    // emulated and certified are the device's capability flags masked with DSCAPS_EMULDRIVER and
    // DSCAPS_CERTIFIED.
    SoundDeviceDX(const std::string& name, const std::string& description, int emulated = 0, int certified = 0)
        : SoundDevice(name, description), m_emulated(emulated), m_certified(certified)
    {
    }

    void report() const override;

private:
    int m_emulated;
    int m_certified;
};

class SoundManager : public SharedObject
{
public:
    // Makes the manager of the kind (SOUNDMANAGER_DIRECTSOUND) with the name; a manager already
    // there has its thread closed and is deleted. Other kinds make nothing. Logs
    // "SoundManager created".
    static void create(const std::string& name, int kind);
    // The manager, null before create.
    static SoundManager* instance();

    explicit SoundManager(const std::string& name) : m_name(name) {}
    // Deletes the listed devices.
    ~SoundManager() override;
    SoundManager(const SoundManager&) = delete;
    SoundManager& operator=(const SoundManager&) = delete;

    // Opens the sound output and makes the player; nothing in the base.
    virtual void init() {}
    // Chooses a device; nothing in the base.
    virtual void setDevice(SoundDevice*) {}
    // Starts and stops the stream.
    virtual void play() = 0;
    virtual void stop() = 0;
    // Takes the next block of the stream.
    virtual void fillStream() = 0;
    // Ends the stream thread and releases the player and the output; may be called again.
    virtual void closeThread() = 0;
    // Makes the player; once only.
    virtual void createPlayer() = 0;

    // The player, null before init and after closeThread.
    OggPlayerBase* getOggPlayer() const { return m_oggPlayer; }
    const std::vector<SoundDevice*>& getDevices() const { return m_devices; }
    const std::string& getName() const { return m_name; }

protected:
    OggPlayerBase* m_oggPlayer = nullptr;
    std::string m_name;
    std::vector<SoundDevice*> m_devices;

private:
    static ScopedPtr<SoundManager> m_instance;
};

}  // namespace Zelk3D
