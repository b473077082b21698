// kestrin-bench-generate: writes a synthetic pair of material files for the
// benchmark. The same size and seed always give the same bytes.
//
//   kestrin-bench-generate small|large|ids FOLDER [SEED]
//
// Prints the name of the material the benchmark copies from.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

// splitmix64: small, fast, and the same on every platform and library.
class Random {
public:
    explicit Random(std::uint64_t seed) : state_(seed) {}
    std::uint64_t Next()
    {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // A number from 0 to bound - 1.
    std::uint32_t Below(std::uint32_t bound) { return static_cast<std::uint32_t>(Next() % bound); }
    template <typename T>
    void Shuffle(std::vector<T>& items)
    {
        for (std::size_t i = items.size(); i > 1; --i)
            std::swap(items[i - 1], items[Below(static_cast<std::uint32_t>(i))]);
    }

private:
    std::uint64_t state_;
};

struct Size {
    std::string_view name;
    int materials;       // how many materials the define file holds
    int cellsPerOwner;   // cells per material; 0: a few random cells in all
};

constexpr std::string_view kSurfaces[] = {"concrete", "metal", "wood", "glass", "water", "gravel", "dirt",
                                          "sand", "grass", "rubber", "cloth", "flesh", "stone", "brick",
                                          "plastic", "ice", "snow", "mud", "tile", "armor"};
constexpr std::string_view kFinishes[] = {"rough", "smooth", "wet", "painted", "rusty", "thin", "thick", "old"};

std::string Decimal(std::uint32_t whole, std::uint32_t hundredths)
{
    char text[32];
    std::snprintf(text, sizeof text, "%u.%02u", whole, hundredths);
    return text;
}

std::string MaterialName(int index, Random& random)
{
    std::string name(kSurfaces[random.Below(std::size(kSurfaces))]);
    // Some names hold a blank, as names in real files do.
    name += random.Below(4) == 0 ? " " : "_";
    name += kFinishes[random.Below(std::size(kFinishes))];
    name += "_" + std::to_string(index);
    return name;
}

void AppendLine(std::string& out, std::string_view key, std::string_view value, std::string_view prefix)
{
    out.append(prefix).append(key).append(" ").append(value).append("\r\n");
}

// active/name/type, then three to five of the usual physical keys.
void AppendMaterial(std::string& out, int id, const std::string& name, Random& random)
{
    constexpr std::string_view kPrefix = "Material.";
    AppendLine(out, "active", std::to_string(id), kPrefix);
    AppendLine(out, "name", "\"" + name + "\"", kPrefix);
    AppendLine(out, "type", std::to_string(random.Below(4)), kPrefix);
    constexpr std::string_view kKeys[] = {"friction", "elasticity", "resistance", "damageLossMultiplier",
                                          "projectileCollisionHardness"};
    const std::uint32_t extra = 3 + random.Below(3);
    for (std::uint32_t k = 0; k < extra; ++k)
        AppendLine(out, kKeys[k], Decimal(random.Below(4), random.Below(100)), kPrefix);
    out.append("\r\n");
}

// A createCell line and four to seven more properties: five to eight in all.
void AppendCell(std::string& out, int owner, int partner, Random& random)
{
    constexpr std::string_view kPrefix = "MaterialManager.";
    AppendLine(out, "createCell", std::to_string(owner) + " " + std::to_string(partner), kPrefix);
    const std::string_view a = kSurfaces[static_cast<std::uint32_t>(owner) % std::size(kSurfaces)];
    const std::string_view b = kSurfaces[static_cast<std::uint32_t>(partner) % std::size(kSurfaces)];
    AppendLine(out, "damageMod", Decimal(random.Below(2), random.Below(100)), kPrefix);
    AppendLine(out, "friction", Decimal(0, random.Below(100)), kPrefix);
    AppendLine(out, "effectTemplate", "e_impact_" + std::string(a) + "_" + std::string(b), kPrefix);
    AppendLine(out, "soundTemplate", "s_impact_" + std::string(b), kPrefix);
    const std::uint32_t extra = random.Below(4);
    if (extra > 0)
        AppendLine(out, "penetrationDeviation",
                   std::to_string(random.Below(10)) + " " + std::to_string(random.Below(4)), kPrefix);
    if (extra > 1)
        AppendLine(out, "decalTemplate", "d_hole_" + std::string(b) + "_" + std::to_string(random.Below(3)),
                   kPrefix);
    if (extra > 2)
        AppendLine(out, "elasticity", Decimal(0, random.Below(100)), kPrefix);
}

bool WriteWholeFile(const std::string& path, const std::string& bytes)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && written;
}

int Usage()
{
    std::fputs("Usage: kestrin-bench-generate small|large|ids FOLDER [SEED]\n", stderr);
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 3 || argc > 4)
        return Usage();
    constexpr Size kSizes[] = {
        {"small", 50, 50},    // a cell for every ordered pair
        {"large", 1000, 500}, // 500,000 cells
        {"ids", 10000, 0},    // ids 0 to 9998 all taken, in shuffled order
    };
    const Size* size = nullptr;
    for (const Size& candidate : kSizes) {
        if (candidate.name == argv[1])
            size = &candidate;
    }
    if (!size)
        return Usage();
    const std::string folder = argv[2];
    Random random(argc == 4 ? std::strtoull(argv[3], nullptr, 10) : 1);

    // Ids in file order. For "ids" every id from 0 to 9998 is taken once and
    // the last material repeats one of them, so the lowest free id is 9999.
    std::vector<int> ids(static_cast<std::size_t>(size->materials));
    for (int i = 0; i < size->materials; ++i)
        ids[static_cast<std::size_t>(i)] = i;
    if (size->cellsPerOwner == 0) {
        ids.back() = static_cast<int>(random.Below(static_cast<std::uint32_t>(size->materials - 1)));
        random.Shuffle(ids);
    }

    std::string define = "rem Generated material definitions for the Kestrin benchmark.\r\n\r\n";
    std::vector<std::string> names;
    for (int i = 0; i < size->materials; ++i) {
        names.push_back(MaterialName(i, random));
        AppendMaterial(define, ids[static_cast<std::size_t>(i)], names.back(), random);
    }

    std::string settings = "Run ImpactSounds.con\r\nRun MaterialManagerdefine.con\r\n\r\n";
    const auto count = static_cast<std::uint32_t>(size->materials);
    if (size->cellsPerOwner == size->materials) {
        for (const int owner : ids) {
            for (const int partner : ids)
                AppendCell(settings, owner, partner, random);
        }
    } else if (size->cellsPerOwner > 0) {
        // Each material pairs with a random half of the table, in id order.
        std::vector<int> partners(ids);
        for (const int owner : ids) {
            random.Shuffle(partners);
            std::vector<bool> chosen(count, false);
            for (int k = 0; k < size->cellsPerOwner; ++k)
                chosen[static_cast<std::size_t>(partners[static_cast<std::size_t>(k)])] = true;
            for (std::uint32_t partner = 0; partner < count; ++partner) {
                if (chosen[partner])
                    AppendCell(settings, owner, static_cast<int>(partner), random);
            }
        }
    } else {
        // A few cells, some owned by the copy's source and some for it.
        for (int k = 0; k < 200; ++k) {
            const int owner = k < 20 ? ids[0] : ids[random.Below(count)];
            const int partner = k % 10 == 5 ? ids[0] : ids[random.Below(count)];
            AppendCell(settings, owner, partner, random);
        }
    }

    if (!WriteWholeFile(folder + "/MaterialManagerDefine.con", define) ||
        !WriteWholeFile(folder + "/MaterialManagerSettings.con", settings)) {
        std::fprintf(stderr, "kestrin-bench-generate: cannot write into %s\n", folder.c_str());
        return 1;
    }
    // The source of the benchmark's copy: a material with cells.
    std::printf("%s\n", names[size->cellsPerOwner == 0 ? 0 : names.size() / 2].c_str());
    return 0;
}
