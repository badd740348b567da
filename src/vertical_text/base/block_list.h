#pragma once

#include <cstddef>
#include <iterator>
#include <memory>
#include <vector>

namespace quilvane {

// A list kept in blocks of a fixed size, for the runs and the columns of a paragraph. A rebuild
// after an edit shares the full blocks before the edit with the earlier build instead of copying
// them, so its cost follows the size of the edit rather than the length of the text. Blocks
// shared are full and never change; items are only ever added at the end, or taken off the end
// just after adding.
template <typename T>
class BlockList {
public:
    static constexpr std::size_t blockSize = 1024;

    class const_iterator {
    public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = T;
        using difference_type = std::ptrdiff_t;
        using pointer = const T *;
        using reference = const T &;

        const_iterator() = default;
        const_iterator(const BlockList *list, std::size_t index) : m_list(list), m_index(index) {}
        reference operator*() const { return (*m_list)[m_index]; }
        pointer operator->() const { return &(*m_list)[m_index]; }
        reference operator[](difference_type n) const { return (*m_list)[m_index + n]; }
        const_iterator &operator++()
        {
            ++m_index;
            return *this;
        }
        const_iterator operator++(int)
        {
            const_iterator old = *this;
            ++m_index;
            return old;
        }
        const_iterator &operator--()
        {
            --m_index;
            return *this;
        }
        const_iterator operator--(int)
        {
            const_iterator old = *this;
            --m_index;
            return old;
        }
        const_iterator &operator+=(difference_type n)
        {
            m_index += n;
            return *this;
        }
        const_iterator &operator-=(difference_type n)
        {
            m_index -= n;
            return *this;
        }
        friend const_iterator operator+(const_iterator it, difference_type n) { return it += n; }
        friend const_iterator operator+(difference_type n, const_iterator it) { return it += n; }
        friend const_iterator operator-(const_iterator it, difference_type n) { return it -= n; }
        friend difference_type operator-(const const_iterator &a, const const_iterator &b)
        {
            return difference_type(a.m_index) - difference_type(b.m_index);
        }
        friend bool operator==(const const_iterator &a, const const_iterator &b)
        {
            return a.m_index == b.m_index;
        }
        friend auto operator<=>(const const_iterator &a, const const_iterator &b)
        {
            return a.m_index <=> b.m_index;
        }

    private:
        const BlockList *m_list = nullptr;
        std::size_t m_index = 0;
    };

    std::size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    const T &operator[](std::size_t i) const { return (*m_blocks[i / blockSize])[i % blockSize]; }
    // Only items added to this list since it was made may be changed.
    T &operator[](std::size_t i) { return (*m_blocks[i / blockSize])[i % blockSize]; }
    const T &front() const { return (*this)[0]; }
    const T &back() const { return (*this)[m_size - 1]; }
    T &back() { return (*this)[m_size - 1]; }
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, m_size}; }

    void push_back(T item)
    {
        if (m_size % blockSize == 0)
            m_blocks.push_back(std::make_shared<std::vector<T>>());
        m_blocks.back()->push_back(std::move(item));
        ++m_size;
    }
    // Takes items off the end, down to `count`; a shared block is copied rather than changed.
    void shrink(std::size_t count)
    {
        if (count >= m_size)
            return;
        m_blocks.resize((count + blockSize - 1) / blockSize);
        m_size = count;
        if (const std::size_t inLast = count % blockSize; inLast != 0) {
            std::shared_ptr<std::vector<T>> &last = m_blocks.back();
            if (last.use_count() > 1)
                last = std::make_shared<std::vector<T>>(last->begin(), last->begin() + inLast);
            else
                last->resize(inLast);
        }
    }
    void clear()
    {
        m_blocks.clear();
        m_size = 0;
    }
    // Makes this list the first `count` items of `other`: its full blocks shared, the rest copied.
    void assignPrefix(const BlockList &other, std::size_t count)
    {
        m_blocks.assign(other.m_blocks.begin(), other.m_blocks.begin() + count / blockSize);
        m_size = m_blocks.size() * blockSize;
        while (m_size < count)
            push_back(other[m_size]);
    }

private:
    std::vector<std::shared_ptr<std::vector<T>>> m_blocks;
    std::size_t m_size = 0;
};

} // namespace quilvane
