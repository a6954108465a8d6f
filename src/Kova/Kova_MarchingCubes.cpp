// Marching cubes: the numbering, the tables and the polygoniser (see Kova_MarchingCubes.h).
#include "Kova/Kova_MarchingCubes.h"

#include <array>
#include <cmath>
#include <utility>

namespace Zelk3D::Kova {

// Corners 0–3 form the dj = 0 face and 4–7 the dj = 1 face in the same order, so corner n + 4 sits
// above corner n.
const int CUBE_CORNERS[8][3] = {{0, 0, 0}, {0, 0, 1}, {1, 0, 1}, {1, 0, 0},
                                {0, 1, 0}, {0, 1, 1}, {1, 1, 1}, {1, 1, 0}};

// Edges 0–3 ring the lower face and 4–7 the upper face; 8–11 are the uprights joining corner n to
// corner n + 4.
const int CUBE_EDGES[12][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6},
                               {6, 7}, {7, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};

namespace {

// The standard triangle table, one row a case, written as the case's edge numbers in hex
// digits, three a triangle.
const char* const kTriangleRows[256] = {
    "", "083", "019", "183981", "12a", "08312a", "92a029", "2832a8a98",
    "3b2", "0b28b0", "19023b", "1b219b98b", "3a1ba3", "0a108a8ba", "3903b9ba9", "98aa8b",
    "478", "430734", "019847", "419471731", "12a847", "34730412a", "92a902847", "2a9297273794",
    "8473b2", "b47b24204", "90184723b", "47b94b9b2921", "3a13ba784", "1ba14b1047b4", "47890b9bab03", "47b4b99ba",
    "954", "954083", "054150", "854835315", "12a954", "30812a495", "52a542402", "2a5325354348",
    "95423b", "0b208b495", "05401523b", "21525828b485", "a3ba13954", "4950818a18ba", "54050b5bab03", "54858aa8b",
    "978579", "930953573", "078017157", "153357", "978957a12", "a12950530573", "802825857a52", "2a5253357",
    "7957893b2", "95797292027b", "23b018178157", "b21b17715", "958857a13a3b", "5705097b010aba0", "ba0b03a50807570", "ba57b5",
    "a65", "0835a6", "9015a6", "1831985a6", "165261", "165126308", "965906026", "598582526328",
    "23ba65", "b08b20a65", "01923b5a6", "5a61929b298b", "63b653513", "08b0b50515b6", "3b6036065059", "65969bb98",
    "5a6478", "43047365a", "1905a6847", "a65197173794", "612651478", "125526304347", "847905065026", "739794329596269",
    "3b2784a65", "5a647242027b", "01947823b5a6", "9219b294b7b45a6", "8473b53515b6", "51b5b610b7b404b", "059065036b63847", "65969b4797b9",
    "a4964a", "4a649a083", "a01a60640", "83181686461a", "149124264", "308129249264", "024426", "832824426",
    "a49a64b23", "08228b49a4a6", "3b201606461a", "64161a48121b8b1", "964936913b63", "8b1810b61914641", "3b6360064", "648b68",
    "7a678a89a", "0730a709a67a", "a671a7178180", "a67a71173", "126168189867", "269291679093739", "780706602", "732672",
    "23ba68a89867", "20727b09767a9a7", "1801781a767a23b", "b21b17a61671", "896867916b63136", "091b67", "7807063b0b60", "7b6",
    "76b", "308b76", "019b76", "819831b76", "a126b7", "12a3086b7", "2902a96b7", "6b72a3a83a98",
    "723627", "708760620", "276237019", "162186198876", "a76a17137", "a7617a187108", "03707a0a96a7", "76a7a88a9",
    "684b86", "36b306046", "86b846901", "946963931b36", "6846b82a1", "12a30b06b046", "4b846b0292a9", "a93a32943b36463",
    "823842462", "042462", "190234246438", "194142246", "8138618466a1", "a10a06604", "4634386a3039a93", "a946a4",
    "49576b", "083495b76", "50154076b", "b76834354315", "954a1276b", "6b712a083495", "76b54a42a402", "348354325a52b76",
    "723762549", "954086062687", "362376150540", "628687218485158", "954a16176137", "16a176107870954", "40a4a503a6a737a", "76a7a854a48a",
    "6956b9b89", "36b063056095", "0b805b01556b", "6b3635531", "12a95b9b8b56", "0b306b09656912a", "b85b56805a52025", "6b36352a3a53",
    "589528562382", "956960062", "158180568382628", "156216", "13616a386569896", "a10a06950560", "03856a", "a56",
    "b5a75b", "b5ab75830", "5b75ab190", "a75ab7981831", "b12b71751", "08312717572b", "9759279022b7", "75272b592328982",
    "25a235375", "820852875a25", "9015a35373a2", "982921872a25752", "135375", "087071175", "903935537", "987597",
    "5845a8ab8", "5045b05abb30", "01984a8aba45", "ab4a45b34941314", "2512852b8458", "04b0b345b2b151b", "0250592b5458b85", "9452b3",
    "25a352345384", "5a2524420", "3a235a385458019", "5a2524192942", "845853351", "045105", "845853905035", "945",
    "4b749b9ab", "0834979b79ab", "1ab1b414074b", "3143481a474bab4", "4b79b492b912", "9749b791b2b1083", "b74b42240", "b74b42834324",
    "29a279237749", "9a7974a27870207", "37a3a274a1a040a", "1a2874", "491417713", "491417081871", "403743", "487",
    "9a8ab8", "30939bb9a", "01a0a88ab", "31ab3a", "12b1b99b8", "30939b1292b9", "02b80b", "32b",
    "23828aa89", "9a2092", "23828a0181a8", "1a2", "138918", "091", "038", "",
};

// Both tables are built once from the numbering above: edges is computed, and triangles is parsed
// from kTriangleRows.
struct Tables
{
    std::array<std::uint16_t, 256> edges{};
    // A case has at most five triangles, which is fifteen entries. The sixteenth slot stays -1, so
    // every row ends.
    std::array<std::array<std::int8_t, 16>, 256> triangles{};

    Tables()
    {
        for (int c = 0; c < 256; ++c) {
            for (int e = 0; e < 12; ++e) {
                // For example, case 1 (only corner 0 inside) crosses edges 0 (0–1), 3 (3–0) and 8
                // (0–4), giving mask 0x109.
                const bool a = (c >> CUBE_EDGES[e][0]) & 1;
                const bool b = (c >> CUBE_EDGES[e][1]) & 1;
                if (a != b) {
                    edges[c] |= std::uint16_t(1u << e);
                }
            }
            // Filled with -1 first, so every slot the row string does not reach marks the end.
            triangles[c].fill(-1);
            const char* row = kTriangleRows[c];
            // row[k] is tested first, so an empty row produces no triangles; k < 15 keeps slot 15
            // as -1.
            for (int k = 0; row[k] != '\0' && k < 15; ++k) {
                const char d = row[k];
                // Digits '0'–'9' map to 0–9 and the letters 'a' and 'b' map to 10 and 11.
                triangles[c][k] = std::int8_t(d <= '9' ? d - '0' : d - 'a' + 10);
            }
        }
    }
};

const Tables& tables()
{
    // A function-local static, so the tables are built on the first call; C++ makes that first
    // construction happen once even across threads.
    static const Tables built;
    return built;
}

}  // namespace

std::uint16_t edgeMask(int cubeCase)
{
    // Masking keeps any int inside the 256 entries, for example 256 → 0 and -1 → 255.
    return tables().edges[std::size_t(cubeCase & 0xFF)];
}

const std::int8_t* triangleRow(int cubeCase)
{
    return tables().triangles[std::size_t(cubeCase & 0xFF)].data();
}

// grid must hold n³ points; n below 2 visits no cell. The out arrays must hold maxVertices
// vertices and 3·maxTriangles indices.
PolygonCounts polygonise(const GridPoint* grid, int n, float iso, const PolygonOutput& out)
{
    const Tables& t = tables();
    PolygonCounts counts;
    // Strides for i, j and k under the layout (i·n + j)·n + k.
    const int step[3] = {n * n, n, 1};
    int cornerOffset[8];
    for (int c = 0; c < 8; ++c) {
        // For example, with n = 4 corner 6 (1, 1, 1) lies 16 + 4 + 1 = 21 points past the base.
        cornerOffset[c] = CUBE_CORNERS[c][0] * step[0] + CUBE_CORNERS[c][1] * step[1] + CUBE_CORNERS[c][2] * step[2];
    }
    for (int i = 0; i + 1 < n; ++i) {
        for (int j = 0; j + 1 < n; ++j) {
            for (int k = 0; k + 1 < n; ++k) {
                const GridPoint* base = grid + (i * n + j) * n + k;
                int cubeCase = 0;
                for (int c = 0; c < 8; ++c) {
                    // An infinite value (a point on a tube's centre) is not below iso.
                    if (base[cornerOffset[c]].value < iso) {
                        cubeCase |= 1 << c;
                    }
                }
                const std::uint16_t mask = t.edges[std::size_t(cubeCase)];
                // Only cases 0 and 255 (all corners on one side) cross no edge.
                if (mask == 0) {
                    continue;
                }
                const std::int8_t* row = t.triangles[std::size_t(cubeCase)].data();
                int numEdges = 0;
                for (int e = 0; e < 12; ++e) {
                    numEdges += (mask >> e) & 1;
                }
                int numTriangles = 0;
                // Counts triples until a -1, at most five.
                while (numTriangles < 5 && row[numTriangles * 3] >= 0) {
                    ++numTriangles;
                }
                // Checked before anything is written, so each cell is emitted whole or not at all,
                // and the counts cover whole cells only.
                if (counts.vertices + numEdges > out.maxVertices || counts.triangles + numTriangles > out.maxTriangles) {
                    counts.truncated = true;
                    return counts;
                }
                std::int32_t edgeVertex[12];
                // This cell's vertices run from first upward; cellFirstVertex records that start
                // for each of them.
                const std::int32_t first = counts.vertices;
                for (int e = 0; e < 12; ++e) {
                    if (!((mask >> e) & 1)) {
                        continue;
                    }
                    int lower = cornerOffset[CUBE_EDGES[e][0]];
                    int upper = cornerOffset[CUBE_EDGES[e][1]];
                    // The lower offset is the lower grid index. For example, edge 3 joins corner 3
                    // (offset n²) and corner 0 (offset 0), so a is corner 0.
                    if (upper < lower) {
                        std::swap(lower, upper);
                    }
                    const GridPoint& a = base[lower];
                    const GridPoint& b = base[upper];
                    // With one end infinite the crossing lies at the finite end (the limit of f).
                    const float f = std::isinf(a.value) ? 1.0f : (iso - a.value) / (b.value - a.value);
                    out.vertices[counts.vertices] = a.position + (b.position - a.position) * f;
                    if (out.cellFirstVertex) {
                        out.cellFirstVertex[counts.vertices] = first;
                    }
                    edgeVertex[e] = counts.vertices++;
                }
                for (int k3 = 0; k3 < numTriangles * 3; ++k3) {
                    // Row entries are edge numbers; edgeVertex turns them into this cell's vertex
                    // indices, written after the triangles already emitted.
                    out.indices[counts.triangles * 3 + k3] = std::uint16_t(edgeVertex[row[k3]]);
                }
                counts.triangles += numTriangles;
            }
        }
    }
    // truncated stays false when every cell fitted.
    return counts;
}

}  // namespace Zelk3D::Kova
