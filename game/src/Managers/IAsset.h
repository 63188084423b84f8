#pragma once

#include "utilities/BasicString.h"

#include <mutex>

// One loaded resource owned by a manager, created for one address on its first request. Loading and
// unloading take the asset's own mutex; a manager that holds its own mutex as well takes that one first.
class IAsset {
public:
    explicit IAsset(const dun::Util::BasicString<char>& address) : address(address) {}
    virtual ~IAsset() = default;
    IAsset(const IAsset&) = delete;
    IAsset& operator=(const IAsset&) = delete;

    // Reads the resource at the address into the asset.
    virtual void load() = 0;
    // Drops the loaded data and keeps the asset.
    virtual void unload() = 0;

    const dun::Util::BasicString<char>& getAddress() const { return address; }

protected:
    const dun::Util::BasicString<char> address;
    std::recursive_mutex mutex;
};
