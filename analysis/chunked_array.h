// An append-only array kept in blocks of fixed size: it grows without
// moving what it holds, so a large array is never held twice while it grows
// and never has more than one block to spare.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

namespace zp {

template <class T>
class chunked_array {
public:
    static constexpr std::size_t block_size = std::size_t{1} << 16;

    void push_back(const T& value) {
        if (size_ % block_size == 0) blocks_.push_back(std::make_unique_for_overwrite<T[]>(block_size));
        blocks_.back()[size_ % block_size] = value;
        ++size_;
    }
    T& operator[](std::size_t k) { return blocks_[k / block_size][k % block_size]; }
    const T& operator[](std::size_t k) const { return blocks_[k / block_size][k % block_size]; }
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    void clear() {
        blocks_.clear();
        size_ = 0;
    }

    template <class Array, class Value>
    struct basic_iterator {
        Array* array;
        std::size_t k;
        Value& operator*() const { return (*array)[k]; }
        basic_iterator& operator++() {
            ++k;
            return *this;
        }
        bool operator==(const basic_iterator& other) const { return k == other.k; }
    };
    using iterator = basic_iterator<chunked_array, T>;
    using const_iterator = basic_iterator<const chunked_array, const T>;
    iterator begin() { return {this, 0}; }
    iterator end() { return {this, size_}; }
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size_}; }

    // Calls visit(value) for every value in order.
    template <class Visit>
    void for_each(Visit visit) const {
        for (std::size_t b = 0; b < blocks_.size(); ++b) {
            const std::size_t count = b + 1 < blocks_.size() ? block_size : size_ - b * block_size;
            const T* block = blocks_[b].get();
            for (std::size_t k = 0; k < count; ++k) visit(block[k]);
        }
    }

private:
    std::vector<std::unique_ptr<T[]>> blocks_;
    std::size_t size_ = 0;
};

}  // namespace zp
