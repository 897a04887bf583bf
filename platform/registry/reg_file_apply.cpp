// Applying the sections of a registry file to a hive, and the UTF-16LE bytes of string values.

#include <bit>
#include <cstring>
#include <type_traits>

#include "platform/registry/reg_file.h"

namespace {

template <typename Sections>
void Apply(RegTree& tree, RegHive hive, Sections& sections) {
    for (auto& section : sections) {
        if (section.hive != hive) {
            continue;
        }
        if (section.remove) {
            const std::size_t cut = section.path.rfind(u'\\');
            RegKeyNode* parent =
                cut == std::u16string::npos ? &tree : tree.Find(section.path.substr(0, cut));
            if (parent != nullptr) {
                parent->RemoveSubKey(cut == std::u16string::npos ? section.path
                                                                 : section.path.substr(cut + 1));
            }
            continue;
        }
        bool created = false;
        RegKeyNode& key = tree.Create(section.path, created);
        for (auto& entry : section.entries) {
            if (entry.remove) {
                key.DeleteValue(entry.name);
            } else if constexpr (std::is_const_v<Sections>) {
                key.SetValue(entry.name, entry.type, entry.data);
            } else {
                key.SetValue(entry.name, entry.type, std::move(entry.data));
            }
        }
    }
}

}  // namespace

void ApplyRegSections(RegTree& tree, RegHive hive, const std::vector<RegFileSection>& sections) {
    Apply(tree, hive, sections);
}

void ApplyRegSections(RegTree& tree, RegHive hive, std::vector<RegFileSection>&& sections) {
    Apply(tree, hive, sections);
    sections.clear();
}

std::u16string RegBytesToText(const std::vector<BYTE>& bytes) {
    std::u16string text(bytes.size() / 2, u'\0');
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(text.data(), bytes.data(), 2 * text.size());
    } else {
        for (std::size_t i = 0; i < text.size(); ++i) {
            text[i] = static_cast<char16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
        }
    }
    return text;
}

std::vector<BYTE> RegTextToBytes(std::u16string_view text, bool terminate) {
    std::vector<BYTE> bytes(2 * text.size() + (terminate ? 2 : 0), 0);
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(bytes.data(), text.data(), 2 * text.size());
    } else {
        for (std::size_t i = 0; i < text.size(); ++i) {
            bytes[2 * i] = static_cast<BYTE>(text[i] & 0xFF);
            bytes[2 * i + 1] = static_cast<BYTE>(text[i] >> 8);
        }
    }
    return bytes;
}
