/*
 * A CCreditsData entity entering a space gets one text entity per entry of k_Lines, and the ids go
 * into its LineIds in display order. UpdateSpace then drives i_Roll, which moves the line at
 * LineIndex and keeps its whole progress (position, direction, pause) in the CCreditsData. The
 * lines are found again by id, so LineIds must be filled before anything moves.
 */
#include "Game/S_CreditsController.h"

#include "Core/Core_Registration.h"
#include "Core/Core_Space.h"
#include "Core/Resources/Core_Archetype.h"
#include "Util/Frametime.h"

VIREO_REGISTER_TYPE(Vireo::SCreditsController, "SCreditsController")
{
    SetSize();
    AddDefaultConstructor();
    AddDestructor();
    AddBase<Vireo::System>();
    AddAttribute<Vireo::FileAttr, bool>("..\\..\\..\\..\\src\\Game\\S_CreditsController", false);
}

namespace Vireo
{
// Name, separator, then the roles.
const std::array<std::string_view, 9> SCreditsController::k_Lines{
    "Engine team | Tech Director",
    "Audio team | Composer, Gameplay",
    "Rendering team | Graphics, Gameplay",
    "Effects team | Graphics",
    "Tools team | Editor",
    "Design team | Design, Core Art Lead",
    "Modelling team | Artist",
    "Animation team | Artist",
    "Level team | Design",
};

Handle<Class> SCreditsController::GetType() const
{
    return GetStaticType<SCreditsController>();
}

void SCreditsController::TupleAdded(Handle<Space> space, const UniqueId&, const EntityTags&, Handle<CTransform>&,
                                    Handle<CCreditsData>& credits)
{
    // One archetype serves all the lines: the handles point into it, so the text has to be
    // rewritten before each CreateEntity call.
    Archetype line;
    const Handle<CTransform> transform = line.AddComponent<CTransform>();
    const Handle<CText> text = line.AddComponent<CText>();
    line.GetTags().AddTag(tag_Credit);
    for (const std::string_view words : k_Lines)
    {
        text->Font = k_Font;
        text->Text = words;
        text->Size = k_Size;
        transform->SetPosition(-1.0f, 0.0f, 0.0f);
        credits->LineIds.push_back(Space::CreateEntity(space, "Credit", line));
    }
}

bool SCreditsController::i_Roll(CCreditsData& credits) const
{
    // After the last line LineIndex equals the size of LineIds, 9 for nine lines, and the roll
    // stays stopped here.
    if (credits.LineIndex < 0 || static_cast<size_t>(credits.LineIndex) >= credits.LineIds.size())
        return false;
    const CreditLineTuple::Entry line = static_cast<const CreditLineTuple&>(*this).Find(credits.LineIds[credits.LineIndex]);
    if (!line.IsValid() || !line.Get<CTransform>().IsValid())
        return false;
    // Written before the step below, so the line shows the position reached in the previous
    // update.
    line.Get<CTransform>()->SetPosition(credits.ScrollPosition, 0.0f, 0.0f);

    const float dt = Frametime::GetDeltaTimeF();
    if (credits.PauseTimer > 0.0f)
        credits.PauseTimer -= dt;
    else
        credits.ScrollPosition += dt * credits.Direction;

    if (credits.ScrollPosition > credits.Maximum && credits.Direction > 0.0f)
    {
        credits.PauseTimer = credits.PauseLength;
        credits.Direction = -1.0f;
        credits.ScrollPosition = credits.Maximum;
        return false;
    }
    // The direction test keeps a line that starts at or below Minimum and is moving in from being
    // counted as finished.
    if (credits.ScrollPosition < credits.Minimum && credits.Direction < 0.0f)
    {
        credits.Direction = 1.0f;
        credits.ScrollPosition = credits.Minimum;
        ++credits.LineIndex;
    }
    return true;
}

void SCreditsController::UpdateSpace(Handle<Space>, CreditLineTuple::Range, CreditsTuple::Range controllers)
{
    for (const CreditsTuple::Entry controller : controllers)
        if (!i_Roll(*controller.Get<CCreditsData>()))
            return;
}
}
