#pragma once

#include <stdexcept>
#include <vector>

// Windows data protection for the current user (CryptProtectData / CryptUnprotectData, user scope,
// never any UI). Only that user on that machine can turn the protected bytes back.
namespace dpapi {

class DpapiError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Protected form of plain. Throws DpapiError.
std::vector<unsigned char> protect(const std::vector<unsigned char> &plain);

// The plain bytes of protected bytes; throws DpapiError for bytes that were altered, belong to
// another user or are not protected data at all. The caller zeroes the result when done.
std::vector<unsigned char> unprotect(const std::vector<unsigned char> &blob);

// Overwrites the bytes in a way the optimiser keeps.
void secureZero(std::vector<unsigned char> &bytes);

} // namespace dpapi
