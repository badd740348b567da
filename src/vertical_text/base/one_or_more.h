#pragma once

#include <cstddef>
#include <utility>
#include <variant>
#include <vector>

namespace quilvane {

// A sequence that keeps a single element in place and only more than one on the heap. Most
// shaped runs have one part, one font and one span of glyphs: this saves an allocation for each.
template <typename T>
class OneOrMore {
public:
    void push_back(T value)
    {
        if (std::holds_alternative<std::monostate>(m_items)) {
            m_items.template emplace<T>(std::move(value));
        } else if (T *one = std::get_if<T>(&m_items)) {
            std::vector<T> many;
            many.reserve(2);
            many.push_back(std::move(*one));
            many.push_back(std::move(value));
            m_items = std::move(many);
        } else {
            std::get<std::vector<T>>(m_items).push_back(std::move(value));
        }
    }

    std::size_t size() const
    {
        if (std::holds_alternative<std::monostate>(m_items))
            return 0;
        if (std::holds_alternative<T>(m_items))
            return 1;
        return std::get<std::vector<T>>(m_items).size();
    }
    bool empty() const { return size() == 0; }

    T *begin() { return data(); }
    T *end() { return data() + size(); }
    const T *begin() const { return data(); }
    const T *end() const { return data() + size(); }
    T &front() { return *data(); }
    const T &front() const { return *data(); }
    T &operator[](std::size_t i) { return data()[i]; }
    const T &operator[](std::size_t i) const { return data()[i]; }

private:
    T *data()
    {
        if (T *one = std::get_if<T>(&m_items))
            return one;
        if (auto *many = std::get_if<std::vector<T>>(&m_items))
            return many->data();
        return nullptr;
    }
    const T *data() const { return const_cast<OneOrMore *>(this)->data(); }

    std::variant<std::monostate, T, std::vector<T>> m_items;
};

} // namespace quilvane
