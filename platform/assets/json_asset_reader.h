#pragma once
// Reads one JSON settings file into a settings type through AssetFields. The JSON library
// stays in the .cpp, so nothing that includes this sees it.
#include <functional>
#include <memory>
#include <string>

#include "platform/assets/asset_fields.h"

namespace tl {

class JsonAssetReader final : public AssetFields {
  public:
    enum class Result { Loaded, Missing, Unreadable, Malformed, OtherType, BadField };

    explicit JsonAssetReader(std::string path);
    ~JsonAssetReader() override;
    JsonAssetReader(const JsonAssetReader&) = delete;
    JsonAssetReader& operator=(const JsonAssetReader&) = delete;

    // Reads the file, checks that its "type" is `assetType`, then runs `describe` on this
    // reader. Every problem is logged here, naming the file (and the field or position).
    // Anything but Loaded means the described values must not be used.
    Result read(const char* assetType, const std::function<void(AssetFields&)>& describe);

    void field(const char* name, int& v) override;
    void field(const char* name, float& v) override;
    void field(const char* name, bool& v) override;
    void field(const char* name, std::string& v) override;
    void field(const char* name, Vec3& v) override;
    void field(const char* name, Color& v) override;
    void field(const char* name, std::vector<std::string>& v) override;
    void field(const char* name, std::vector<int>& v) override;
    void field(const char* name, std::vector<float>& v) override;

  protected:
    bool enterObject(const char* name) override;
    std::optional<std::size_t> enterArray(const char* name) override;
    bool enterElement(std::size_t index) override;
    void leave() override;

  private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace tl
