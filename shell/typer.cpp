#include "shell/typer.h"

#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/ref.h"
#include "platform/ui/text.h"

namespace AdsPackage {

namespace {

constexpr const char* kRoutineName = "WriteText";

// Bytes of the UTF-8 character starting at `at`, so a label never shows half a character.
std::size_t characterLength(const std::string& text, std::size_t at) {
    std::size_t end = at + 1;
    while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) ++end;
    return end - at;
}

}  // namespace

void Typer::onStart() {
    // The label's designed text is what gets typed out when the scene starts.
    const tl::Text* label = get<tl::Text>();
    words = label ? label->text() : std::string();
    startRoutine(WriteText(words), kRoutineName);
}

void Typer::showObjective(const std::string& words) {
    this->words = words;
    stopRoutine(kRoutineName);
    startRoutine(WriteText(words), kRoutineName);
}

tl::Routine Typer::WriteText(std::string words) {
    const tl::Ref<tl::Text> label(get<tl::Text>());
    if (!label) {
        tl::logError("Typer Text Missing!!!");
        co_return;
    }
    std::string typed;
    for (std::size_t at = 0; at < words.size();) {
        const std::size_t length = characterLength(words, at);
        typed.append(words, at, length);
        at += length;
        tl::Text* text = label.get();
        if (!text) co_return;
        text->setText(typed);
        tl::logDebug("HI there");
        if (useRealTime)
            co_await tl::realSeconds(characterTimeGap);
        else
            co_await tl::seconds(characterTimeGap);
    }
}

}  // namespace AdsPackage
