#include "surface/EventDispatch.h"

#include "device/ControllerMap.h"

#include <algorithm>
#include <iterator>
#include <string>
#include <string_view>

namespace
{
using Kind = SurfaceLayout::Kind;
using Rule = EventDispatch::Rule;
using Setter = EventDispatch::Setter;
using Word = ControllerMap::Word;

/** The first word of a control's name, the element kind it stands for (null for the
    kinds that no name begins with). */
struct KindWord
{
    const char* word;
    Kind kind;
};

constexpr KindWord kindWords[] = {
   #define VORNA_KIND_WORD(kind, Class, word) { word, Kind::kind },
    VORNA_ELEMENT_KINDS (VORNA_KIND_WORD)
   #undef VORNA_KIND_WORD
};

/** The second word of a control's name, its index among its kind; a single control has none (0). */
constexpr const char* indexWords[] = { "Zero", "One", "Two", "Three" };

/** The elements in testing order; a step of an index tests only that one. */
struct Step
{
    Kind kind;
    int onlyIndex;
};

constexpr int every = -1;

constexpr Step steps[] = {
    { Kind::longSlider,       every },
    { Kind::upButton,         every },
    { Kind::downButton,       every },
    { Kind::rhombusButton,    every },
    { Kind::leftButton,       every },
    { Kind::rightButton,      every },
    { Kind::playButton,       every },
    { Kind::stopButton,       every },
    { Kind::recordButton,     every },
    { Kind::horizontalSlider, every },
    { Kind::verticalSlider,   every },
    { Kind::rotary,           0 },
    { Kind::rotary,           1 },
};

constexpr int maxIndex = (int) std::size (indexWords) - 1;

Rule ruleOf (Word word)
{
    switch (word)
    {
        case Word::on:       return Rule::on;
        case Word::off:      return Rule::off;
        case Word::pressure: return Rule::pressure;
        case Word::location: return Rule::location;
        case Word::width:    return Rule::width;
    }

    return Rule::on;
}

/** The element a control's name stands for; false for a name of words unknown here. */
bool elementOf (const ControllerMap::Control& control, Kind& kind, int& index)
{
    const auto words = juce::StringArray::fromTokens (control.name, " ", {});

    const auto* found = std::find_if (std::begin (kindWords), std::end (kindWords),
                                      [&] (const KindWord& k) { return k.word != nullptr && words[0] == k.word; });
    if (found == std::end (kindWords))
        return false;

    kind = found->kind;

    if (words.size() == 1)
    {
        index = 0;
        return true;
    }

    const auto* indexWord = std::find_if (std::begin (indexWords), std::end (indexWords),
                                          [&] (const char* w) { return words[1] == w; });
    index = (int) (indexWord - std::begin (indexWords));
    return words.size() == 2 && indexWord != std::end (indexWords);
}

std::vector<EventDispatch::Row> makeTable()
{
    std::vector<EventDispatch::Row> rows {
        { ControllerMap::padOnText,         Kind::padGrid, 0, Rule::padOn },
        { ControllerMap::padOffText,        Kind::padGrid, 0, Rule::padOff },
        { ControllerMap::padControllerText, Kind::padGrid, 0, Rule::padController },
    };

    for (const auto& step : steps)
    {
        for (const auto word : ControllerMap::words)
        {
            for (int index = 0; index <= maxIndex; ++index)
            {
                if (step.onlyIndex != every && step.onlyIndex != index)
                    continue;

                for (const auto& control : ControllerMap::controls)
                {
                    Kind kind;
                    int controlIndex;

                    if (! elementOf (control, kind, controlIndex) || kind != step.kind || controlIndex != index)
                        continue;

                    if (const auto name = ControllerMap::textOf (control, word); name.isNotEmpty())
                        rows.push_back ({ name, kind, index, ruleOf (word) });
                }
            }
        }
    }

    return rows;
}

constexpr int firstPadNote = ControllerMap::firstPadNote;
constexpr int firstPadController = ControllerMap::firstPadController;
constexpr int padControllers = 3; // pressure, X, Y
constexpr float maxValue = 127.0f;
} // namespace

//==============================================================================
const std::vector<EventDispatch::Row>& EventDispatch::table()
{
    static const auto rows = makeTable();
    return rows;
}

std::optional<EventDispatch::Call> EventDispatch::read (const juce::String& message)
{
    // The names as UTF-8 bytes: a name is contained in the message exactly where its bytes
    // are in the message's, and a search of bytes is many times faster than one of characters.
    static const auto names = []
    {
        std::vector<std::string> utf8;

        for (const auto& row : table())
            utf8.push_back (row.name.toStdString());

        return utf8;
    }();

    const std::string_view text (message.toRawUTF8(), message.getNumBytesAsUTF8());

    for (size_t i = 0; i < names.size(); ++i)
        if (text.find (names[i]) != std::string_view::npos)
            return callFor (table()[i], message);

    return std::nullopt;
}

std::optional<EventDispatch::Call> EventDispatch::callFor (const Row& row, const juce::String& message)
{
    // Every leading character found anywhere in the name goes, whatever its order.
    const auto rest = message.trimCharactersAtStart (row.name);
    const auto v = (float) rest.getIntValue();

    switch (row.rule)
    {
        case Rule::padOn:  return Call { row.kind, row.index, Setter::setPadState, rest.getIntValue() - firstPadNote, 1.0f };
        case Rule::padOff: return Call { row.kind, row.index, Setter::setPadState, rest.getIntValue() - firstPadNote, 0.0f };

        case Rule::padController:
        {
            // Two digits of controller number, then one to three of value; anything after is ignored.
            const auto n = rest.substring (0, 2).getIntValue();
            const auto value = (float) rest.substring (2, rest.length() >= 5 ? 5 : 4).getIntValue();
            const auto offset = n - firstPadController;

            // Below controller 23 the remainder is negative (no call) or the pad index is (the
            // pad grid ignores it).
            switch (offset % padControllers)
            {
                case 0:  return Call { row.kind, row.index, Setter::setPadPressure, offset / padControllers, value };
                case 1:  return Call { row.kind, row.index, Setter::setPadX, (offset - 1) / padControllers, value };
                case 2:  return Call { row.kind, row.index, Setter::setPadY, (offset - 2) / padControllers, maxValue - value };
                default: return std::nullopt;
            }
        }

        case Rule::on:       return Call { row.kind, row.index, Setter::setState, -1, 1.0f };
        case Rule::off:      return Call { row.kind, row.index, Setter::setState, -1, 0.0f };
        case Rule::pressure: return Call { row.kind, row.index, Setter::setPressure, -1, v };
        case Rule::width:    return Call { row.kind, row.index, Setter::setWidth, -1, v };

        case Rule::location:
            return Call { row.kind, row.index, row.kind == Kind::rotary ? Setter::setLocation : Setter::setLoc, -1, v };
    }

    return std::nullopt;
}
