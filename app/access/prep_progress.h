#pragma once

#include <chrono>
#include <exception>
#include <optional>

class ApiException;

// Progress of the cloud preparing an organization's access nodes, read from the answer that the
// configuration request gets while that runs.
struct PrepProgress {
    int ready = 0;       // access nodes prepared
    int total = 1;       // access nodes needed
    int expectedS = 60;  // seconds the whole preparation usually takes
    int retryAfterS = 3; // seconds before asking again, within 1..10
    std::chrono::milliseconds elapsed{0};

    // The progress carried by a 503 "tunnel_preparing" answer; nullopt for every other failure.
    static std::optional<PrepProgress> fromError(const ApiException &error);
    static std::optional<PrepProgress> fromError(const std::exception &error);
    static std::optional<PrepProgress> fromError(const std::exception_ptr &error);

    // Share of the bar, 0.05..0.95: the nodes' share or the time's share, whichever is larger.
    double fraction() const;

    bool operator==(const PrepProgress &) const = default;
};
