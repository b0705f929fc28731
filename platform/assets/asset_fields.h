#pragma once
// The way a settings type lists its fields, so readers never need to know the type:
//   struct MySettings {
//       static constexpr const char* kAssetType = "MySettings";
//       int count = 3;
//       void describe(tl::AssetFields& f) { f.field("count", count); }
//   };
// A field missing from the data keeps the value it had (its default).
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/math.h"

namespace tl {

class AssetFields {
  public:
    virtual ~AssetFields() = default;

    virtual void field(const char* name, int& v) = 0;
    virtual void field(const char* name, float& v) = 0;
    virtual void field(const char* name, bool& v) = 0;
    virtual void field(const char* name, std::string& v) = 0;
    virtual void field(const char* name, Vec3& v) = 0;   // [x, y, z]
    virtual void field(const char* name, Color& v) = 0;  // [r,g,b(,a)] in 0..1, "#RRGGBB(AA)"
    virtual void field(const char* name, std::vector<std::string>& v) = 0;
    virtual void field(const char* name, std::vector<int>& v) = 0;
    virtual void field(const char* name, std::vector<float>& v) = 0;

    // A nested object: T describes its own fields.
    template <class T>
    void object(const char* name, T& v) {
        if (!enterObject(name)) return;
        v.describe(*this);
        leave();
    }

    // An array of objects. When present it replaces the whole vector; every element starts
    // from T's defaults.
    template <class T>
    void objects(const char* name, std::vector<T>& v) {
        const std::optional<std::size_t> count = enterArray(name);
        if (!count) return;
        v.assign(*count, T{});
        for (std::size_t i = 0; i < *count; ++i) {
            if (!enterElement(i)) continue;
            v[i].describe(*this);
            leave();
        }
        leave();
    }

  protected:
    // Each enter that returns true (or a count) is matched by one leave().
    // false / nullopt: the field is absent (defaults stay) or not of the right kind.
    virtual bool enterObject(const char* name) = 0;
    virtual std::optional<std::size_t> enterArray(const char* name) = 0;
    virtual bool enterElement(std::size_t index) = 0;  // inside enterArray
    virtual void leave() = 0;
};

}  // namespace tl
