#pragma once
// The settings and OEM parameters of a resource as the project database
// holds them, for its resource definition data file.
//
// Takes: the connected data server, the resource and its target. Leaves:
// the settings record and the checked OEM parameter list; every parameter
// error is reported (module 14, with the parameter's name and number) and
// counted in the context. Needs before: nothing.
#include "toolchain/config/DDC_OemParameter.h"
#include "toolchain/config/DDC_ResourceDefinition.h"

#include <cstdint>
#include <string>

class Ruk_CDataServer;
class Ruk_CObList;
class cls_gclb0ctx;

// The resource's OEM parameter values from the target's parameter rows
// (`definitions`) and the resource's instance rows (`values`, matched by
// parameter; the first instance of a parameter is used), checked into
// `parameters`. The number of OEM parameter errors.
int32_t DDC_BuildResourceParameters(const Ruk_CObList& definitions, const Ruk_CObList& values, cls_gclb0ctx* ctx,
                                    DopCOemList& parameters);

// The number of OEM parameter errors, or -1 when the resource's properties
// cannot be read.
int32_t DDC_GetResourceSettings(Ruk_CDataServer& server, int32_t resource, int32_t target, cls_gclb0ctx* ctx,
                                DrsCResourceSettings& settings, DopCOemList& parameters);

// Reads the settings and writes "\ResPar.cnf" at `path`: DDC_WRITTEN, or
// DDC_VALUE_REFUSED (nothing written) when the properties cannot be read or a
// parameter or setting is in error, or DDC_FILE_FAILED.
int32_t DDC_WriteResourceDefinition(Ruk_CDataServer& server, int32_t resource, int32_t target, cls_gclb0ctx* ctx,
                                    const std::string& path);
