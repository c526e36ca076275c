// The equipment steps with a card lookup, as one table.
#include "card_step_kinds.h"

#include "container_ingate_screen.h"
#include "container_outgate_screen.h"
#include "crm_modal.h"
#include "step_test_support.h"
#include "trailer_ingate_screen.h"
#include "trailer_outgate_screen.h"
#include "yard_move_details_screen.h"

namespace {

// A step of type S over its StepRig; the kind's calls say how to drive it.
template <typename S> class RigOf : public CardStepRig
{
public:
    // Filled by position, so the order of these members matters to each maker below. The last
    // three may be left out; they stay null, which means the step has no such call.
    struct Calls
    {
        CardTextModel *(S::*cards)();
        // The index within a card of the text that the lookup goes by; type() writes there.
        int keyField;
        void (S::*validateLater)(int);
        void (S::*keyEdited)(int) = nullptr;
        void (S::*add)() = nullptr;
        void (S::*remove)(int) = nullptr;
    };

    explicit RigOf(Calls calls) : _calls(calls) {}

    FakeBackend &backend() override { return _rig.backend; }
    IngateFlowState &visit() override { return _rig.visit; }
    AppState &app() override { return _rig.app; }
    CardStep *step() override { return _rig.step.data(); }
    // Reads through the step without a null check, so cards(), and type() with it, may be called
    // only between make() and destroy().
    CardTextModel *cards() override { return (_rig.step.data()->*_calls.cards)(); }
    void make() override { _rig.make(); }
    void destroy() override { delete _rig.step.data(); }

    void type(int card, const QString &key) override { cards()->setText(card, _calls.keyField, key); }
    // Called by name because validate() is the same in each S, while the calls that start a lookup
    // differ in name and go through _calls.
    bool validate(int card) override { return runsToEnd(_rig.step->validate(card)); }
    void validateLater(int card) override { (_rig.step.data()->*_calls.validateLater)(card); }
    void keyEdited(int card) override
    {
        // Calling through a null member pointer is undefined behaviour, so a step without this
        // call has to be skipped here.
        if (_calls.keyEdited)
            (_rig.step.data()->*_calls.keyEdited)(card);
    }
    void add() override
    {
        if (_calls.add)
            (_rig.step.data()->*_calls.add)();
    }
    void remove(int card) override
    {
        if (_calls.remove)
            (_rig.step.data()->*_calls.remove)(card);
    }

private:
    StepRig<S> _rig;
    Calls _calls;
};

std::unique_ptr<CardStepRig> containerIngate()
{
    using S = ContainerIngateScreenState;
    auto r = std::make_unique<RigOf<S>>(RigOf<S>::Calls{&S::cards, S::NumberField, &S::validateContainerNumber,
                                                        &S::numberEdited, &S::addContainer, &S::removeContainer});
    // The makers set up only the visit and the application state. The step does not exist until
    // the test calls make(), so a test can still change either one first.
    r->visit().updateEquipmentType(EquipmentType::container);
    r->app().updateSteamshipLines(
        {CrmModal{201, "Meridian Ocean Lines", "MRD"}, CrmModal{202, "Halcyon Express", "HLX"}});
    r->app().updateContainerTerminals({CrmModal{501, "Dunmarsh Terminal", "DUN"}});
    return r;
}

std::unique_ptr<CardStepRig> containerOutgate()
{
    using S = ContainerOutgateScreenState;
    auto r = std::make_unique<RigOf<S>>(RigOf<S>::Calls{&S::cards, S::NumberField, &S::validateContainer,
                                                        &S::numberEdited, &S::addContainer, &S::removeContainer});
    r->visit().updateEquipmentType(EquipmentType::container);
    return r;
}

std::unique_ptr<CardStepRig> trailerIngate()
{
    using S = TrailerIngateScreenState;
    // Only four calls are given, so add and remove stay null and the rig's add() and remove() do
    // nothing.
    auto r = std::make_unique<RigOf<S>>(
        RigOf<S>::Calls{&S::cards, S::NumberField, &S::validateTrailerNumber, &S::numberEdited});
    r->visit().updateEquipmentType(EquipmentType::trailer);
    r->app().updateCustomers({{101, "Westcoast Timber Exports", "WTE"}, {102, "Lumen Grocers", "LGR"}});
    return r;
}

std::unique_ptr<CardStepRig> trailerOutgate()
{
    using S = TrailerOutgateScreenState;
    // The key here is the plate field, and keyEdited stays null too, so keyEdited() does nothing
    // for this kind.
    auto r = std::make_unique<RigOf<S>>(RigOf<S>::Calls{&S::cards, S::PlateField, &S::validateTrailer});
    r->visit().updateEquipmentType(EquipmentType::trailer);
    return r;
}

std::unique_ptr<CardStepRig> yardMove()
{
    using S = YardMoveDetailsScreenState;
    // A card of this step is a pair, and its container field is the key.
    auto r = std::make_unique<RigOf<S>>(RigOf<S>::Calls{&S::pairs, S::ContainerField, &S::validateContainer,
                                                        &S::containerEdited, &S::addPair, &S::removePair});
    r->visit().updateEquipmentType(EquipmentType::container);
    r->visit().clearEquipmentList();
    r->app().updateTerminal(QStringLiteral("PELLORY"));
    return r;
}

} // namespace

void CardStepRig::setTexts(int card, const QStringList &texts)
{
    // Tests for null, not empty: {QString(), "", "X"} leaves field 0 alone, clears field 1 and
    // sets field 2 to X. Fields past the end of a short list are untouched.
    for (int field = 0; field < texts.size(); ++field)
        if (!texts.at(field).isNull())
            cards()->setText(card, field, texts.at(field));
}

QStringList CardStepRig::texts(int card)
{
    return cards()->texts(card);
}

QStringList CardStepRig::paths()
{
    QStringList out;
    // A path requested twice is listed twice, so a test can count lookups as well as check their
    // order.
    for (const FakeRequest &r : backend().requests())
        out.append(r.path);
    return out;
}

const QList<CardStepKind> &cardStepKinds()
{
    // Built on the first call and kept until the program ends, so references into it stay valid.
    // The flag must agree with the maker: true where its Calls name add and remove, false where
    // they are left null.
    static const QList<CardStepKind> kinds{{"containerIngate", "CONTAINER", true, &containerIngate},
                                           {"containerOutgate", "CONTAINER", true, &containerOutgate},
                                           {"trailerIngate", "TRAILER", false, &trailerIngate},
                                           {"trailerOutgate", "TRAILER", false, &trailerOutgate},
                                           {"yardMove", "CONTAINER", true, &yardMove}};
    return kinds;
}

const CardStepKind &cardStepKind(const QString &name)
{
    for (const CardStepKind &kind : cardStepKinds())
        if (kind.name == name)
            return kind;
    // qFatal does not return, which is why no value follows it. The match above is exact and
    // case-sensitive, so "YardMove" would end up here.
    qFatal("no card step kind %s", qPrintable(name));
}
