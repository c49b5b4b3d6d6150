/*
 * Turns the records of a diagram into elements and paints them. One pass over the records asks the
 * given builder for each element and keeps it under its record's index, so that a later link
 * record finds its two ends by index and joins their connection points. Painting walks the same
 * elements several times, because what is drawn later covers what was drawn before. The colour
 * slots are handed to the drawing context by position, so their order matters.
 */
#include "editors/graphic/fbd/EDFB_Diagram.h"

#include "editors/graphic/fbd/EDFBCtx.h"
#include "editors/graphic/fbd/EDFB_CEltComment.h"
#include "editors/graphic/fbd/EDFB_CEltConnect.h"
#include "editors/graphic/fbd/EDFB_CEltContact.h"
#include "editors/graphic/fbd/EDFB_CLnk.h"

// The element is made with new and no pointer to it is kept here, so the caller has to take it
// over.
EDFB_CElt* EDFB_BuildPlainElement(const EDFB_SRecord& record, bool symbolMonitoring) {
    const int32_t n = record.number;
    switch (record.kind) {
        case EDFB_ERecord::Variable:
            return new EDFB_CEltVariable(n, record.name, record.x, record.y, record.width,
                                         record.height);
        case EDFB_ERecord::ContactCoil: {
            const int32_t variant = EDFB_ContactCoilSubtype(record.tag);
            // Subtypes up to 4 are contacts and higher ones are coils: 4 builds a contact, 5 a
            // coil. The number is passed on unchanged as the variant.
            if (variant > 4)
                return new EDFB_CEltCoil(variant, n, record.x, record.y, record.width,
                                         record.height, record.name);
            return new EDFB_CEltContact(variant, n, record.x, record.y, record.width, record.height,
                                        record.name);
        }
        case EDFB_ERecord::PowerRail: {
            // Any tag other than LPR and RPR, even an empty one, gives the vertical kind instead
            // of an error.
            const int32_t kind = record.tag == "LPR"   ? EDFB_KIND_LEFT_RAIL
                                 : record.tag == "RPR" ? EDFB_KIND_RIGHT_RAIL
                                                       : EDFB_KIND_VERTICAL;
            auto* rail =
                new EDFB_CEltPowerRail(kind, n, record.x, record.y, record.width, record.height);
            if (symbolMonitoring) rail->MakeMonitorName();
            return rail;
        }
        case EDFB_ERecord::Comment:
            return new EDFB_CEltComment(n, record.name, record.x, record.y, record.width,
                                        record.height);
        case EDFB_ERecord::Corner:
            return new EDFB_CEltCorner(n, record.x, record.y);
        case EDFB_ERecord::Jump:
            return new EDFB_CEltJump(n, record.name, record.x, record.y, record.width,
                                     record.height);
        case EDFB_ERecord::Label:
            return new EDFB_CEltLabel(n, record.name, record.x, record.y, record.width,
                                      record.height);
        case EDFB_ERecord::Return:
            return new EDFB_CEltReturn(n, record.x, record.y, record.width, record.height);
        default:
            return nullptr;
    }
}

void EDFB_BuildDiagram(const std::vector<EDFB_SRecord>& records, const EDFB_ElementBuilder& build,
                       EDFB_CEltList& list) {
    // One slot per record, links included, because record.from and record.to are indexes into the
    // records. Slots of links and of records the builder leaves out stay null.
    std::vector<EDFB_CElt*> built(records.size(), nullptr);
    for (std::size_t i = 0; i < records.size(); ++i) {
        const EDFB_SRecord& record = records[i];
        if (record.kind == EDFB_ERecord::Link) {
            EDFB_CElt* from =
                record.from >= 0 ? built[static_cast<std::size_t>(record.from)] : nullptr;
            EDFB_CElt* to = record.to >= 0 ? built[static_cast<std::size_t>(record.to)] : nullptr;
            // Slots fill as the pass goes on, so a link listed before one of its elements is
            // dropped, and so is a link that names another link as its end.
            if (!from || !to) continue;
            EDFB_CElt* source = from;
            // A rail takes the link itself and the pin number is ignored; any other element is
            // joined at the pin with that number.
            if (!EDFB_IsRailKind(from->GetKind())) {
                const auto& outputs = from->GetDownstreamList();
                // The cast also catches negative pins: -1 becomes a huge unsigned number, fails
                // the test and the link is dropped.
                if (static_cast<std::size_t>(record.fromPin) >= outputs.size()) continue;
                source = EDFB_CElt::Of(outputs[static_cast<std::size_t>(record.fromPin)]);
            }
            EDFB_CElt* destination = to;
            if (!EDFB_IsRailKind(to->GetKind())) {
                const auto& inputs = to->GetUpstreamList();
                if (static_cast<std::size_t>(record.toPin) >= inputs.size()) continue;
                destination = EDFB_CElt::Of(inputs[static_cast<std::size_t>(record.toPin)]);
            }
            auto* link = new EDFB_CLnk(source, destination);
            for (const auto& [x, y] : record.route) link->AddPoint(QPoint(x, y));
            link->SetNegated(record.tag == "NOT" ? 1 : 0);
            list.push_back(link);
            continue;
        }
        EDFB_CElt* element = build(record);
        if (!element) continue;
        element->SetCommentOverride(record.commentMode);
        built[i] = element;
        list.push_back(element);
    }
}

bool EDFB_IsCommentedKind(int32_t kind) {
    return kind == EDFB_KIND_VARIABLE || kind == EDFB_KIND_CONTACT || kind == EDFB_KIND_BLOCK ||
           kind == EDFB_KIND_BLOCK1499;
}

void EDFB_PaintElements(EDFBCtx& ctx, const std::vector<EDFB_CElt*>& elements) {
    for (EDFB_CElt* e : elements)
        if (e->GetKind() != EDFB_KIND_LINK) e->Draw(ctx, 0);
    // Runs before the links are drawn, in the pass that follows.
    if (ctx.Settings().showWiringIntersectDots) ctx.ComputeJunctions(elements);
    for (EDFB_CElt* e : elements)
        if (e->GetKind() == EDFB_KIND_LINK) e->Draw(ctx, 0);
    // A separate pass after all links, since a value box drawn together with its block would be
    // crossed by them.
    for (EDFB_CElt* e : elements)
        if (EDFB_IsBlockKind(e->GetKind()))
            for (EDFB_CElt* pin : e->OutputPins())
                if (auto* out = dynamic_cast<EDFB_CEltConnect*>(pin)) out->DrawOutputValue(ctx);
    for (EDFB_CElt* e : elements)
        if (EDFB_IsCommentedKind(e->GetKind())) e->Draw(ctx, 1);
}

void EDFB_ApplyColours(EDFBCtx& ctx, const uint32_t* c) {
    // line, shadow line, selection, text, fifth, TRUE, FALSE, comment text,
    // text background, block fill, forced fill, shadow fill, background
    ctx.SetColors(c[0], c[10], c[2], c[3], c[0], c[4], c[5], c[6], c[7], c[8], c[9], c[10], c[1]);
}
