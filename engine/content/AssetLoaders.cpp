/*
 * Keeps one table from asset type to its kind name, its loader and, for kinds stored as JSON
 * files, the form of such a file. Register and RegisterFile each fill their own part of an entry,
 * in either order, and the lookups hand out pointers into the table. The table is made on first
 * use, so registering during static initialisation works.
 */
#include "engine/content/AssetLoaders.h"

#include <algorithm>
#include <map>
#include <optional>

namespace {
struct Entry {
    std::string kind;
    AssetLoaders::Loader loader;
    std::optional<AssetFileForm> file;
};
std::map<std::type_index, Entry>& Table() {
    static std::map<std::type_index, Entry> table;
    return table;
}
}  // namespace

void AssetLoaders::Register(std::type_index type, std::string kindName, Loader loader) {
    Entry& entry = Table()[type];
    entry.kind = std::move(kindName);
    entry.loader = std::move(loader);
}

void AssetLoaders::RegisterFile(std::type_index type, AssetFileForm form) {
    Table()[type].file = std::move(form);
}

// Compares the end of the name with each suffix, in the table's type order. "red.material.json"
// matches ".material.json", but a name that is nothing more than the suffix does not.
const AssetFileForm* AssetLoaders::FileFormFor(const std::string& fileName, std::type_index* type) {
    for (const auto& [t, entry] : Table()) {
        const std::string& suffix = entry.file ? entry.file->suffix : std::string();
        if (!suffix.empty() && fileName.size() > suffix.size() &&
            fileName.compare(fileName.size() - suffix.size(), suffix.size(), suffix) == 0) {
            if (type)
                *type = t;
            return &*entry.file;
        }
    }
    return nullptr;
}

const AssetFileForm* AssetLoaders::FileFormOf(std::type_index type) {
    const auto it = Table().find(type);
    return it == Table().end() || !it->second.file ? nullptr : &*it->second.file;
}

std::vector<std::pair<std::string, const AssetFileForm*>> AssetLoaders::FileForms() {
    std::vector<std::pair<std::string, const AssetFileForm*>> all;
    for (const auto& [t, entry] : Table()) {
        if (entry.file)
            all.emplace_back(entry.kind, &*entry.file);
    }
    std::sort(all.begin(), all.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    return all;
}

// Replaces what an earlier form left in both lists; the error and asset hooks stay as they are.
void AssetFileForm::Apply(FieldReader::Hooks& hooks) const {
    hooks.required = required;
    hooks.readByCaller.clear();
    for (const HandReadKey& k : readByLoader)
        hooks.readByCaller.emplace_back(k.owner, k.key);
}

const AssetLoaders::Loader* AssetLoaders::Find(std::type_index type) {
    const auto it = Table().find(type);
    return it == Table().end() ? nullptr : &it->second.loader;
}

std::string AssetLoaders::KindName(std::type_index type) {
    const auto it = Table().find(type);
    return it == Table().end() ? "asset" : it->second.kind;
}
