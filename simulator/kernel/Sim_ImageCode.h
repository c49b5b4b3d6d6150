#pragma once
// The code a resource runs, made from its modules: the decoded image (the
// configuration module's tables and the memory layout), every POU code
// module decoded for the interpreter, the standard library, and the target
// symbols file of the resource when the project folder holds one (the
// sizes of the variables a lock holds, the block type of a standard block
// instance).
//
// A cycle runs the program table in its order: the cyclic programs before
// the SFC programs (kind 1), the SFC programs and their SFC children (kinds
// 3 and 4, by the SFC engine: Sim_Sfc.h), then the cyclic programs after
// them (kind 2). An instance of an SFC function block (kind 6) has a chart
// of its own in its data, which evolves once at each call of the instance
// together with the charts of its children (started, at a given step with
// values for their inputs or not, frozen, killed by its code). Programs, functions
// and function blocks run in the interpreter; the standard functions and
// blocks in the library; every stepping point goes to the resource (which
// may halt there). A POU that the interpreter cannot run posts a warning
// and the cycle goes on with the next program; a division by zero sets the
// resource's error mode and ends the cycle.
#include <memory>
#include <string>

#include "simulator/kernel/Sim_Target.h"

// The builder of the simulator's code; `projectFolder` is where the target
// symbols files of the resources are looked for (may be empty).
std::unique_ptr<Sim_ICodeBuilder> Sim_MakeImageCodeBuilder(std::string projectFolder);
