#ifndef KORUVEX_INPUT_TABLE_TEXT_IDS_H
#define KORUVEX_INPUT_TABLE_TEXT_IDS_H

#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>

// Numbers texts 0, 1, 2, ... in the order they first come; a text seen
// before gets its number again. Looking a text up makes no copy of it.
class TextIds {
public:
    // The text's number, and whether it was new.
    int id(std::string_view text, bool& isNew) {
        auto found = ids_m.find(text);
        if (found != ids_m.end()) {
            isNew = false;
            return found->second;
        }
        isNew = true;
        // A deque never moves its strings, so the keys stay valid.
        texts_m.emplace_back(text);
        const int id = static_cast<int>(texts_m.size()) - 1;
        ids_m.emplace(texts_m.back(), id);
        return id;
    }
    int id(std::string_view text) {
        bool isNew;
        return id(text, isNew);
    }
    const std::string& text(int id) const { return texts_m[static_cast<std::size_t>(id)]; }
    int size() const { return static_cast<int>(texts_m.size()); }

private:
    std::deque<std::string> texts_m;
    std::unordered_map<std::string_view, int> ids_m;
};

#endif
