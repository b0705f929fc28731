#pragma once
// The run summary printed by --summary: fields added by the engine and by game code.
#include <cstdint>
#include <functional>
#include <string>
#include <variant>
#include <vector>

namespace tl {

using SummaryValue = std::variant<std::int64_t, double, bool, std::string>;

class Summary {
  public:
    // A field whose value is read when the summary is written. A second add replaces it.
    void addField(const std::string& name, std::function<SummaryValue()> value);
    void removeField(const std::string& name);
    bool hasField(const std::string& name) const;
    // One JSON object on one line, fields in the order they were added.
    std::string toJson() const;

  private:
    std::vector<std::pair<std::string, std::function<SummaryValue()>>> fields_;
};

// JSON text of a string, with quotes and escapes.
std::string jsonQuote(const std::string& text);

}  // namespace tl
