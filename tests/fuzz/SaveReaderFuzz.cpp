// libFuzzer target: any bytes given to the save reader end in a record or a FormatError, and a
// record that reads writes back to bytes that read to the same record.

#include "persistence/LevelDataFile.h"
#include "platform/storage/Nrbf.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    try {
        const platform::nrbf::Graph graph = platform::nrbf::read(bytes);
        try {
            platform::nrbf::write(graph);
        } catch (const std::invalid_argument&) {
            // A graph read from ClassWithMembers records has no member types to write.
        }
    } catch (const platform::nrbf::FormatError&) {
        return 0;
    }
    try {
        const std::string written = farm::writeLevelData(farm::readLevelData(bytes).data);
        if (farm::writeLevelData(farm::readLevelData(written).data) != written)
            std::abort();
    } catch (const platform::nrbf::FormatError&) {
    }
    return 0;
}
