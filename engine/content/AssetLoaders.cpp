#include "engine/content/AssetLoaders.h"

#include <map>

namespace {
struct Entry {
    std::string kind;
    AssetLoaders::Loader loader;
};
std::map<std::type_index, Entry>& Table() {
    static std::map<std::type_index, Entry> table;
    return table;
}
}  // namespace

void AssetLoaders::Register(std::type_index type, std::string kindName, Loader loader) {
    Table()[type] = Entry{std::move(kindName), std::move(loader)};
}

const AssetLoaders::Loader* AssetLoaders::Find(std::type_index type) {
    const auto it = Table().find(type);
    return it == Table().end() ? nullptr : &it->second.loader;
}

std::string AssetLoaders::KindName(std::type_index type) {
    const auto it = Table().find(type);
    return it == Table().end() ? "asset" : it->second.kind;
}
