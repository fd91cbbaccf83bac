#include "surface/VornaGraph.h"

#include "surface/ElementCache.h"
#include "widgets/Drawing.h"

#include <VornaAssets.h>

#include <type_traits>
#include <utility>

namespace
{
template <SurfaceLayout::Kind kind>
std::unique_ptr<juce::Component> make (AudioEngine* engine, const TimeSource& time, int index)
{
    using Type = typename SurfaceElement<kind>::Type;

    if constexpr (std::is_constructible_v<Type, AudioEngine*, const TimeSource&>)
        return std::make_unique<Type> (engine, time);
    else if constexpr (std::is_constructible_v<Type, AudioEngine*, int>)
        return std::make_unique<Type> (engine, index);
    else
        return std::make_unique<Type> (engine);
}

/** A new element for a row of the layout. */
std::unique_ptr<juce::Component> makeElement (const SurfaceLayout::Child& child, AudioEngine* engine, const TimeSource& time)
{
    switch (child.kind)
    {
       #define VORNA_MAKE_KIND(k, Class, word) \
        case SurfaceLayout::Kind::k: return make<SurfaceLayout::Kind::k> (engine, time, child.index);
        VORNA_ELEMENT_KINDS (VORNA_MAKE_KIND)
       #undef VORNA_MAKE_KIND
    }

    return nullptr;
}

//==============================================================================
// Whether an element's class has a setter, so that one generic call serves every kind.
#define VORNA_DETECT_SETTER(setter, argument)                                                     \
    template <typename T, typename = void> struct Has_##setter : std::false_type {};              \
    template <typename T>                                                                         \
    struct Has_##setter<T, std::void_t<decltype (std::declval<T&>().setter (argument))>> : std::true_type {};

VORNA_DETECT_SETTER (setState, true)
VORNA_DETECT_SETTER (setPressure, 0.0f)
VORNA_DETECT_SETTER (setLoc, 0.0f)
VORNA_DETECT_SETTER (setLocation, 0.0f)
VORNA_DETECT_SETTER (setWidth, 0.0f)

#undef VORNA_DETECT_SETTER

/** Calls the widget's setter of `call`; false when its class has none. */
template <typename Widget>
bool callSetter (Widget& widget, const EventDispatch::Call& call)
{
    using S = EventDispatch::Setter;
    const auto v = call.value;

    switch (call.setter)
    {
        case S::setState:
            if constexpr (Has_setState<Widget>::value) { widget.setState (v != 0.0f); return true; }
            break;
        case S::setPressure:
            if constexpr (Has_setPressure<Widget>::value) { widget.setPressure (v); return true; }
            break;
        case S::setLoc:
            if constexpr (Has_setLoc<Widget>::value) { widget.setLoc (v); return true; }
            break;
        case S::setLocation:
            if constexpr (Has_setLocation<Widget>::value) { widget.setLocation (v); return true; }
            break;
        case S::setWidth:
            if constexpr (Has_setWidth<Widget>::value) { widget.setWidth (v); return true; }
            break;
        case S::setPadState:
        case S::setPadPressure:
        case S::setPadX:
        case S::setPadY:
            break;
    }

    return false;
}

bool callSetter (ButtonGrid& grid, const EventDispatch::Call& call)
{
    using S = EventDispatch::Setter;

    switch (call.setter)
    {
        case S::setPadState:    grid.setPadState (call.pad, call.value != 0.0f); return true;
        case S::setPadPressure: grid.setPressure (call.pad, call.value); return true;
        case S::setPadX:        grid.setX (call.pad, call.value); return true;
        case S::setPadY:        grid.setY (call.pad, call.value); return true;
        case S::setState:
        case S::setPressure:
        case S::setLoc:
        case S::setLocation:
        case S::setWidth:
            break;
    }

    return false;
}
} // namespace

const char* const VornaGraph::vorna_png = BinaryData::vorna_png;
const int VornaGraph::vorna_pngSize = BinaryData::vorna_pngSize;
const char* const VornaGraph::orvande_png = BinaryData::orvande_png;
const int VornaGraph::orvande_pngSize = BinaryData::orvande_pngSize;

VornaGraph::VornaGraph (AudioEngine* engineToUse, const TimeSource& time)
    : juce::Component ("vornaGraph"), engine (engineToUse)
{
    const auto& layout = SurfaceLayout::children();

    for (size_t row = 0; row < layout.size(); ++row)
    {
        elements[row] = makeElement (layout[row], engine, time);
        addAndMakeVisible (*elements[row]);
    }

    vornaLogo = juce::ImageCache::getFromMemory (vorna_png, vorna_pngSize);
    orvandeLogo = juce::ImageCache::getFromMemory (orvande_png, orvande_pngSize);

    // The Instrument then gives the view the surface's size.
    setSize (SurfaceLayout::width, 600);

    addElementCaches();
}

VornaGraph::~VornaGraph()
{
    pictures.forget(); // the painter, if it paints, is done with the elements
    removeElementCaches();

    for (auto& element : elements)
        element = nullptr;

    vornaLogo = {};
    orvandeLogo = {};
}

void VornaGraph::mouseDown (const juce::MouseEvent&)
{
}

void VornaGraph::paint (juce::Graphics& g)
{
    if (cachingPictures)
        pictures.drawSurface (g);
    else
        paintCase (g);
}

void VornaGraph::paintOverChildren (juce::Graphics&)
{
    // Called at the end of every paint that reaches the surface, also where the elements
    // over it cover all that changed and paint() is left out.
    lastPaintTime = juce::Time::getMillisecondCounterHiRes();
}

bool VornaGraph::paintAhead (std::function<void()> whenPainted)
{
    const auto now = juce::Time::getMillisecondCounterHiRes();

    if (! cachingPictures || ! pictures.paintAhead (std::move (whenPainted)))
        return false;

    lastPaintAheadTime = now;
    return true;
}

void VornaGraph::paintCase (juce::Graphics& g) const
{
    // A grey band across the top, reaching past the top and side edges: the view's top
    // corners stay square and grey, only the body's bottom corners are rounded.
    g.setColour (Drawing::caseGrey);
    g.fillRect (-2, -17, 730, 113);

    const juce::Rectangle<float> body (1.0f, 0.0f, 724.0f, 548.0f);
    g.setColour (Drawing::surface);
    g.fillRoundedRectangle (body, 20.5f);
    g.setColour (juce::Colour (0xFF404040));
    Drawing::stroke (g, Drawing::roundedRectangle (body, 20.5f), juce::PathStrokeType (2.0f)); // as drawRoundedRectangle

    const auto placement = juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize;

    g.setColour (juce::Colours::black);
    g.drawImageWithin (vornaLogo, 546, 465, 92, 28, placement, false);
    g.setColour (juce::Colours::black);
    g.drawImageWithin (orvandeLogo, 343, 465, 97, 28, placement, false);
}

void VornaGraph::resized()
{
    // An element's live layers may read what its size sets (a button's outline).
    pictures.finishPaintingAhead();

    const auto& layout = SurfaceLayout::children();

    for (size_t row = 0; row < layout.size(); ++row)
        elements[row]->setBounds (layout[row].bounds);

    pictures.layOut (itemsToDraw());
}

//==============================================================================
void VornaGraph::setCachingPictures (bool shouldCache)
{
    if (shouldCache == cachingPictures)
        return;

    cachingPictures = shouldCache;

    if (cachingPictures)
        addElementCaches();
    else
        removeElementCaches();

    pictures.forget();
    repaint();
}

std::vector<SurfacePictures::Item> VornaGraph::itemsToDraw() const
{
    std::vector<SurfacePictures::Item> items;

    // An element without looks (the pad grid) paints its floor, then its children over it.
    std::function<void (juce::Component&)> add = [&] (juce::Component& c)
    {
        items.push_back ({ &c, getLocalArea (&c, c.getLocalBounds()) });

        if (dynamic_cast<LayeredComponent*> (&c) == nullptr)
            for (auto* child : c.getChildren())
                add (*child);
    };

    for (const auto& element : elements)
        add (*element);

    return items;
}

void VornaGraph::addElementCaches()
{
    for (const auto& item : itemsToDraw())
    {
        if (auto* element = dynamic_cast<LayeredComponent*> (item.component))
        {
            element->setCachedComponentImage (new ElementCache (pictures, *element));

            // Drawn from the pictures, an element over no sibling covers its bounds: JUCE then
            // leaves out what lies under it.
            if (! element->isOpaque() && ! pictures.liesOverSiblings (*element))
            {
                element->setOpaque (true);
                opaqueThroughPictures.push_back (element);
            }
        }
    }
}

void VornaGraph::removeElementCaches()
{
    for (auto* element : opaqueThroughPictures)
        element->setOpaque (false);

    opaqueThroughPictures.clear();

    for (const auto& item : itemsToDraw())
        item.component->setCachedComponentImage (nullptr);
}

void VornaGraph::actionListenerCallback (const juce::String& message)
{
    if (const auto call = EventDispatch::read (message))
    {
        [[maybe_unused]] const auto made = perform (*call);
        jassert (made); // every call of the table has its setter on its element
    }
}

bool VornaGraph::perform (const EventDispatch::Call& call)
{
    bool made = false;
    visitElement (call.kind, call.index, [&] (auto& element) { made = callSetter (element, call); });
    return made;
}

Pad* VornaGraph::getPad (int index) const
{
    return element<SurfaceLayout::Kind::padGrid>().getPad (index);
}

void VornaGraph::setLongSliderSampler (Sampler* sampler)
{
    element<SurfaceLayout::Kind::longSlider>().setSampler (sampler);
}
