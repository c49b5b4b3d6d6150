#pragma once
// The position pragmas the generators of IEC text leave in it, read by the
// ST and IL scanners as they pass them: "(*#line=N" makes the next line
// line N of the messages, "(*#block=x,source,block*)" names the source and
// block the messages are about.
#include <cstddef>
#include <string>

class cls_gclb0ctx;

// Follows a pragma starting at `pos` of `text`, if there is one, in `ctx`.
void Iec_FollowPositionPragma(cls_gclb0ctx& ctx, const std::string& text, size_t pos);
