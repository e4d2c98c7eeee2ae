// One owner for every platform resource the library holds for the length of a call: an open
// file, a loaded module, a global memory block. The owner releases what it holds on every
// path out; release() hands it on to the caller instead.
#pragma once

namespace kx {

template <typename T, void (*Release)(T *)>
class Owner {
public:
    Owner() = default;
    explicit Owner(T *p) : p_(p) {}
    Owner(const Owner &) = delete;
    Owner &operator=(const Owner &) = delete;
    ~Owner() { reset(); }
    T *get() const { return p_; }
    explicit operator bool() const { return p_ != nullptr; }
    // Gives up ownership: the caller releases what is returned.
    T *release() {
        T *p = p_;
        p_ = nullptr;
        return p;
    }
    void reset(T *p = nullptr) {
        if (p_) Release(p_);
        p_ = p;
    }

private:
    T *p_ = nullptr;
};

}  // namespace kx
