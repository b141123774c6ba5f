#pragma once

#include <stdexcept>

// Raised by the stores when a value cannot be read or written.
class StoreError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
