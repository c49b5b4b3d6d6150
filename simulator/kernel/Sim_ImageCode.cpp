#include "simulator/kernel/Sim_ImageCode.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <unordered_map>

#include "simulator/image/Sim_BindingTables.h"
#include "simulator/image/Sim_Image.h"
#include "simulator/image/Sim_Module.h"
#include "simulator/image/Sim_OnlineChange.h"
#include "simulator/kernel/Sim_BindingExchange.h"
#include "simulator/kernel/Sim_Sfc.h"
#include "simulator/kernel/Sim_TargetSymbols.h"
#include "simulator/stdlib/Sim_CStdBlocks.h"
#include "simulator/stdlib/Sim_CStdFunctions.h"
#include "simulator/vm/Sim_PouCode.h"
#include "simulator/vm/Sim_Vm.h"
#include "platform/text/Text.h"

namespace sim_image_code {

// The most instructions one POU runs in one call: a loop that never ends
// is stopped there instead of holding the resource for ever.
constexpr uint64_t kInstructionLimit = 50'000'000;
// The deepest nesting of SFC block children the simulator follows.
constexpr uint16_t kSfcDepth = 16;
// The controls of a child SFC program, and those of a child of an SFC block
// (through its father's data) in the same order.
constexpr uint16_t kGstart = 187, kChildStart = 352, kChildRestart = 355, kChildStatus = 356;
// The start at a given step and the restart, with values for the child's
// inputs.
constexpr uint16_t kChildStartAt = 751, kChildRestartWith = 752;

Sim_CodeFormat FormatOf(const Sim_CResourceImage& image) {
    Sim_CodeFormat format;
    format.bigEndian = image.format.byteOrder == Sim_EByteOrder::HighFirst;
    format.itemBytes = static_cast<uint32_t>(image.format.addressBytes);
    return format;
}

std::vector<uint8_t> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class ImageCode final : public Sim_IResourceCode,
                        private Sim_IVmMemory,
                        private Sim_IVmCalls,
                        private Sim_IStdCalls,
                        private Sim_ISfcCalls,
                        private Sim_IVmKernel,
                        private Sim_ISfcHost {
public:
    ImageCode(std::unique_ptr<Sim_CResourceImage> image, Sim_TargetSymbols symbols,
              const Sim_CBindingTables& bindings, std::shared_ptr<Sim_CBindingExchange> exchange,
              uint16_t resource)
        : m_image(std::move(image)),
          m_symbols(std::move(symbols)),
          m_blocks(Sim_InstanceModel{4, BigEndian() ? Sim_ByteOrder::Big : Sim_ByteOrder::Little}),
          m_vm(Environment()),
          m_sfc(BigEndian()) {
        m_vm.SetInstructionLimit(kInstructionLimit);
        MapChannels();
        if (!bindings.Empty())
            m_bindings = std::make_unique<Sim_CResourceBindings>(
                std::move(exchange), resource, bindings, BigEndian(), m_image->system.kvbPErr,
                m_image->system.kvbCErr,
                [this](uint32_t va, size_t size, size_t& offset) { return m_image->VaToOffset(va, size, offset); });
    }

    // Decodes every POU module; false with a status when one cannot run.
    Sim_Status DecodePous() {
        const Sim_CodeFormat format = FormatOf(*m_image);
        for (const auto& [number, module] : m_image->pous) {
            auto code = std::make_unique<Sim_CPouCode>();
            if (code->Decode(module.bytes, format) != Sim_CodeStatus::Ok) return SIM_STATUS_BAD_MODULE;
            m_pous[static_cast<uint32_t>(number)] = std::move(code);
        }
        // The calls find their POU by its number in one step.
        for (const auto& [number, code] : m_pous)
            if (number < kNumbered) {
                if (number >= m_numbered.size()) m_numbered.resize(number + 1);
                m_numbered[number] = code.get();
            }
        AddCharts();
        return SIM_STATUS_OK;
    }
    const Sim_CResourceImage& Image() const { return *m_image; }

    // --- the resource's code
    std::string Name() const override { return m_image->ResourceName(); }
    uint32_t CheckSum() const override { return m_image->ResourceCheckSum(); }
    uint32_t CycleTimeMs() const override {
        // A resource whose cycle is not timed runs every 100 ms.
        return m_image->settings.cycleTiming ? m_image->settings.cycleTiming : 100;
    }
    bool BigEndian() const override { return m_image->format.byteOrder == Sim_EByteOrder::HighFirst; }
    size_t MemorySize() const override { return m_image->DataSize(); }
    bool Offset(uint32_t va, size_t size, size_t& offset) const override {
        return m_image->VaToOffset(va, size, offset);
    }
    void Initialise(std::vector<uint8_t>& memory) override {
        m_blocks.ForgetAll();
        m_vm.ResetEdges();
        m_sfc.Reset();
        m_instances.clear();
        m_image->ApplyInitialValues(m_image->initialValues, memory);
    }
    uint32_t SteppingInfoVa() const override { return m_image->variables.steppingInfoVa; }
    // A variable the symbols file leaves out (a free channel's implicit
    // variable) has its channel's size.
    uint32_t VariableSize(uint32_t va) const override {
        if (const uint32_t known = SymbolSize(va)) return known;
        const auto it = m_channelSizes.find(va);
        return it == m_channelSizes.end() ? 0 : it->second;
    }
    std::vector<std::pair<uint32_t, uint32_t>> RetainedBlocks() const override {
        std::vector<std::pair<uint32_t, uint32_t>> blocks;
        for (const auto& block : m_image->retain.blocks) blocks.emplace_back(block.va, block.bytes);
        return blocks;
    }
    uint32_t RetainCheckSum() const override { return m_image->retain.crc; }
    std::vector<Sim_ValueRun> ValueRuns() const override { return Sim_SymbolValueRuns(m_symbols); }

    // --- the I/O scan: a channel's value is its physical twin in memory.
    // The bound variables come in with the inputs and go out with the
    // outputs.
    void ScanInputs(std::vector<uint8_t>& memory) override {
        Scan(memory, false);
        if (m_bindings) m_bindings->Consume(memory);
    }
    void ScanOutputs(std::vector<uint8_t>& memory) override {
        Scan(memory, true);
        if (m_bindings) m_bindings->Produce(memory);
    }
    uint32_t PhysicalVa(uint32_t va) const override {
        const auto it = m_physical.find(va);
        return it == m_physical.end() ? va : it->second;
    }
    bool HasChannels() const override { return !m_copies.empty(); }

    void RunCycle(std::vector<uint8_t>& memory, Sim_ICycleHooks& hooks) override {
        m_memory = &memory;
        ++m_viewStamp;
        m_hooks = &hooks;
        m_abort = false;
        // Cyclic programs before the SFC programs, the SFC programs and
        // their children, then the cyclic programs after them.
        RunPrograms(1);
        // A chart whose links the engine cannot follow is said once a cycle.
        for (uint32_t pou : m_badCharts)
            Warn(SIM_WNG_CODE, static_cast<uint32_t>(Sim_VmStatus::BadInstruction), pou, PouName(pou));
        if (!m_abort) m_sfc.RunCycle(*this, hooks.NowMs());
        RunPrograms(2);
        m_memory = nullptr;
        ++m_viewStamp;
        m_hooks = nullptr;
        m_stack.clear();
    }

private:
    // The programs of one kind of the program table, in its order.
    void RunPrograms(uint16_t kind) {
        for (const Sim_CProgramEntry& program : m_image->programs) {
            if (m_abort) return;
            if (program.kind != kind) continue;
            Sim_VmFrame frame;
            RunPou(static_cast<uint32_t>(program.pouNumber), frame);
        }
    }

    Sim_VmEnvironment Environment() {
        Sim_VmEnvironment environment;
        environment.memory = this;
        environment.calls = this;
        environment.std = this;
        environment.sfc = this;
        environment.kernel = this;
        environment.bigEndian = BigEndian();
        return environment;
    }

    void Warn(uint32_t number, uint32_t argument, uint32_t pou, const std::string& component) {
        Sim_KernelWarning warning;
        warning.number = number;
        warning.argument = argument;
        warning.pou = static_cast<uint16_t>(pou);
        warning.component = component;
        if (m_hooks) m_hooks->OnWarning(std::move(warning));
    }

    const Sim_CPouCode* Pou(uint32_t number) const {
        if (number < m_numbered.size()) return m_numbered[number];
        if (number < kNumbered) return nullptr;
        const auto it = m_pous.find(number);
        return it == m_pous.end() ? nullptr : it->second.get();
    }
    Sim_VmStatus RunPou(uint32_t number, Sim_VmFrame& frame) {
        const Sim_CPouCode* pou = Pou(number);
        if (!pou) return Sim_VmStatus::Unsupported;
        return RunCode(*pou, nullptr, frame, 0, 0);
    }

    // Runs the body of a POU, or one of its blocks (an SFC element's code:
    // `codeType` 1 a step action, 2 a transition condition, at `elementVa`).
    Sim_VmStatus RunCode(const Sim_CPouCode& pou, const Sim_CodeBlock* block, Sim_VmFrame& frame,
                         uint32_t elementVa, uint32_t codeType) {
        const uint32_t number = pou.GetPouNumber();
        Sim_StepPoint point;
        point.pou = static_cast<uint16_t>(number);
        point.instanceVa = frame.instanceVa;
        point.elementVa = elementVa;
        point.codeType = codeType;
        point.depth = static_cast<uint32_t>(m_stack.size());
        m_stack.push_back(point);
        const Sim_VmStatus status = block ? m_vm.Run(pou, *block, frame) : m_vm.RunBody(pou, frame);
        m_stack.pop_back();
        switch (status) {
        case Sim_VmStatus::Ok: break;
        case Sim_VmStatus::Stopped:
        case Sim_VmStatus::DivideByZero:
        case Sim_VmStatus::BoundCheck: m_abort = true; break;
        default:
            // Code the interpreter cannot run: said once per POU and cycle,
            // the POU is left there.
            if (m_stack.empty()) Warn(SIM_WNG_CODE, static_cast<uint32_t>(status), number, pou.GetPouName());
            break;
        }
        return status;
    }

    // --- memory
    uint8_t* At(uint32_t va, uint32_t size) override {
        size_t offset = 0;
        if (!m_memory || !m_image->VaToOffset(va, size, offset) || offset + size > m_memory->size()) return nullptr;
        return m_memory->data() + offset;
    }
    bool Linear(Sim_VmLinearView& view) override {
        if (!m_memory || !m_image->VasAreOffsets()) return false;
        view = {m_memory->data(), 0, std::min(m_memory->size(), m_image->DataSize()), &m_viewStamp, m_viewStamp};
        return true;
    }

    // --- calls of the project's POUs
    Sim_VmStatus CallFunction(uint32_t number, const Sim_VmParams& params, uint32_t resultVa,
                              uint8_t resultType) override {
        if (m_abort) return Sim_VmStatus::Stopped;
        Sim_VmFrame frame;
        frame.lent = &params;
        frame.instanceVa = params.empty() ? 0 : params.front().va;
        // The function's result goes to the call's result variable (a block
        // called this way stores none).
        if (resultType != SIM_T_NIL) {
            frame.resultVa = resultVa;
            frame.resultType = resultType;
        }
        return RunPou(number, frame);
    }
    // C function blocks are not part of the simulator.
    Sim_VmStatus CallBlock(uint32_t, const Sim_VmParams&) override { return Sim_VmStatus::Unsupported; }
    // An SFC function block's instance: one evolution of the chart kept for
    // that instance (made at its first call, its initial steps then
    // reached; after an on-line change it goes on from the steps the memory
    // has active), and of the charts of its children (inactive until their
    // father starts them). The block is the instance's type in the symbols
    // file, or the SFC class whose instance list has it.
    Sim_VmStatus RunInstance(uint32_t, const Sim_VmParams& params) override {
        if (m_abort) return Sim_VmStatus::Stopped;
        if (params.empty()) return Sim_VmStatus::BadParameter;
        const uint32_t instance = params.front().va;
        auto found = m_instances.find(instance);
        if (found == m_instances.end()) {
            const Sim_CPouCode* chart = SfcBlockOf(instance);
            auto engine = std::make_unique<Sim_CSfcEngine>(BigEndian());
            if (!chart || !AddTree(*engine, *chart, instance, 0)) {
                Warn(SIM_WNG_BLOCK, instance, CurrentPou(), chart ? chart->GetPouName() : std::string());
                return Sim_VmStatus::Unsupported;
            }
            found = m_instances.emplace(instance, std::move(engine)).first;
        }
        m_instanceStack.push_back(instance);
        const Sim_VmStatus status = found->second->RunCycle(*this, m_hooks ? m_hooks->NowMs() : 0);
        m_instanceStack.pop_back();
        return status;
    }
    const Sim_CPouCode* SfcBlockOf(uint32_t instance) const {
        if (const auto variable = m_symbols.variables.find(instance); variable != m_symbols.variables.end())
            return SfcBlockNamed(variable->second.typeName);
        for (const Sim_CBlockClass& sfc : m_image->classes.sfc)
            if (std::find(sfc.instances.begin(), sfc.instances.end(), instance) != sfc.instances.end()) {
                const auto pou = m_pous.find(sfc.number);
                return pou != m_pous.end() && pou->second->HasRelativeLinks() ? pou->second.get() : nullptr;
            }
        return nullptr;
    }
    // The code of the SFC block named `name` (its code's links are relative
    // to an instance); nullptr when there is none.
    const Sim_CPouCode* SfcBlockNamed(const std::string& name) const {
        for (const auto& [number, pou] : m_pous)
            if (pou->HasRelativeLinks() && plat::text::EqualsNoCase(pou->GetPouName(), name)) return pou.get();
        return nullptr;
    }
    // The chart of an SFC block's instance at `base`, then, one level down,
    // the charts of its children: the members "__<child>" of the block's
    // type in the symbols file. False when one cannot run.
    bool AddTree(Sim_CSfcEngine& engine, const Sim_CPouCode& code, uint32_t base, uint16_t level) {
        if (level > kSfcDepth || !engine.AddChart(code.GetPouNumber(), level, level == 0, code, base)) return false;
        for (const auto& [name, type] : m_symbols.types) {
            if (!plat::text::EqualsNoCase(name, code.GetPouName())) continue;
            for (const auto& [field, offset] : type.fields)
                if (field.rfind("__", 0) == 0)
                    if (const Sim_CPouCode* child = SfcBlockNamed(field.substr(2)))
                        if (!AddTree(engine, *child, base + offset, static_cast<uint16_t>(level + 1))) return false;
        }
        return true;
    }
    bool BlockParameter(uint32_t instanceVa, uint32_t position, uint32_t& va) override {
        // The parameters of a block instance in the order of its type's
        // fields (inputs, then outputs).
        const auto variable = m_symbols.variables.find(instanceVa);
        if (variable == m_symbols.variables.end()) return false;
        const auto type = m_symbols.types.find(variable->second.typeName);
        if (type == m_symbols.types.end() || position >= type->second.fields.size()) return false;
        va = instanceVa + type->second.fields[position].second;
        return true;
    }

    // --- the standard library
    std::span<uint8_t> Bytes() { return {m_memory->data(), m_memory->size()}; }
    Sim_ByteOrder Order() const { return BigEndian() ? Sim_ByteOrder::Big : Sim_ByteOrder::Little; }

    Sim_VmStatus CallStdFunction(uint32_t number, const Sim_VmParams& params, uint32_t resultVa,
                                 uint8_t resultType) override {
        std::vector<Sim_Value> args;
        args.reserve(params.size());
        for (const Sim_VmParam& p : params) {
            size_t offset = 0;
            Sim_Value value;
            if (!m_image->VaToOffset(p.va, 1, offset) ||
                !Sim_LoadValue(Bytes(), static_cast<uint32_t>(offset), static_cast<Sim_TicType>(p.type), Order(), value))
                return Sim_VmStatus::BadAddress;
            args.push_back(std::move(value));
        }
        size_t at = 0;
        if (!m_image->VaToOffset(resultVa, 1, at)) return Sim_VmStatus::BadAddress;
        Sim_Value result;
        // The destination's type, and a STRING's capacity, come from memory.
        Sim_LoadValue(Bytes(), static_cast<uint32_t>(at), static_cast<Sim_TicType>(resultType), Order(), result);
        const Sim_StdResult done = Sim_CStdFunctions::Call(static_cast<int32_t>(number), args, result);
        if (done.warning) DivideByZero(done.warning);
        if (done.status == SIM_STD_UNKNOWN || done.status == SIM_STD_ARG_COUNT || done.status == SIM_STD_ARG_TYPE) {
            Warn(SIM_WNG_FUNCTION, number, CurrentPou(), "");
            return Sim_VmStatus::Unsupported;
        }
        if (!Sim_StoreValue(Bytes(), static_cast<uint32_t>(at), result, Order())) return Sim_VmStatus::BadAddress;
        return done.status == SIM_STD_DIV_ZERO ? Sim_VmStatus::DivideByZero : Sim_VmStatus::Ok;
    }

    Sim_VmStatus CallStdBlock(uint32_t number, const Sim_VmParams& params) override {
        // The block's type number; its instance was pushed before the call.
        const Sim_StdBlockInfo* block = Sim_CStdBlocks::Find(static_cast<int32_t>(number));
        if (!block || params.empty()) {
            Warn(SIM_WNG_BLOCK, number, CurrentPou(), PouName(CurrentPou()));
            return Sim_VmStatus::Unsupported;
        }
        const uint32_t instanceVa = params.front().va;
        const uint32_t size = m_blocks.InstanceSize(*block);
        uint8_t* bytes = At(instanceVa, size);
        if (!bytes) return Sim_VmStatus::BadAddress;
        const Sim_StdResult done = m_blocks.Execute(block->number, instanceVa, {bytes, size}, m_hooks->NowMs());
        if (!done.Ok()) {
            Warn(SIM_WNG_BLOCK, number, CurrentPou(), block->name);
            return Sim_VmStatus::Unsupported;
        }
        return Sim_VmStatus::Ok;
    }

    // --- SFC
    // The SFC POUs of the hierarchy, each with its chart (the SFC entries of
    // the program table, with their levels, when the hierarchy lists none).
    void AddCharts() {
        std::vector<Sim_CHierarchy::Sfc> sfcPous = m_image->hierarchy.sfcPous;
        if (sfcPous.empty())
            for (const Sim_CProgramEntry& p : m_image->programs)
                if (p.kind == 3 || p.kind == 4) sfcPous.push_back({static_cast<uint32_t>(p.pouNumber), p.level});
        for (const Sim_CHierarchy::Sfc& sfc : sfcPous) {
            const auto pou = m_pous.find(sfc.va);
            const auto entry = std::find_if(m_image->programs.begin(), m_image->programs.end(),
                                            [&](const Sim_CProgramEntry& p) { return p.pouNumber == static_cast<int32_t>(sfc.va); });
            if (pou == m_pous.end() || entry == m_image->programs.end() || (entry->kind != 3 && entry->kind != 4))
                continue;
            if (!m_sfc.AddChart(sfc.va, sfc.level, entry->kind == 3, *pou->second))
                m_badCharts.push_back(sfc.va);
        }
    }
    uint8_t* SfcBytes(uint32_t va, uint32_t size) override { return At(va, size); }
    Sim_VmStatus RunSfcBlock(const Sim_CPouCode& pou, const Sim_CodeBlock& block, uint32_t elementVa,
                             bool transition, uint32_t instanceVa) override {
        Sim_VmFrame frame;
        // The code of an SFC block's element takes its instance as its
        // parameter.
        if (instanceVa) {
            frame.instanceVa = instanceVa;
            frame.params.push_back({instanceVa, 0});
        }
        return RunCode(pou, &block, frame, elementVa, transition ? 2 : 1);
    }
    bool Fatal(Sim_VmStatus) const override { return m_abort; }
    bool SfcEvent(uint32_t pouNumber, uint32_t elementVa, uint8_t kind) override {
        if (!m_hooks) return true;
        std::vector<Sim_StepPoint> stack = m_stack;
        Sim_StepPoint point;
        point.pou = static_cast<uint16_t>(pouNumber);
        point.elementVa = elementVa;
        point.codeType = kind == SIM_SFC_CLEARING ? 2 : 1;
        point.depth = static_cast<uint32_t>(stack.size());
        stack.push_back(point);
        if (m_hooks->OnSfcEvent(stack, kind) == Sim_EStepAction::AbortCycle) {
            m_abort = true;
            return false;
        }
        return true;
    }
    bool ForcedClearing(uint32_t va) override { return m_hooks && m_hooks->TakeForcedClearing(va); }

    // GSTART, GFREEZE, GKILL, GRST of a child SFC program (the child is the
    // value pushed before the call) or of a child of an SFC block (operands:
    // the block's data pointer and the offset of the child's member in it).
    // The timers are not run by the simulator.
    Sim_VmStatus Control(uint16_t code, const Sim_VmParams& pushed, const std::vector<uint32_t>& operands) override {
        if (code == kChildStartAt || code == kChildRestartWith) return ControlWithValues(code, pushed, operands);
        if (code >= kChildStart && code <= kChildRestart) {
            Sim_CSfcEngine* engine = nullptr;
            uint32_t child = 0, base = 0;
            if (operands.size() < 2 || !BlockChild(operands[0], operands[1], engine, child, base))
                return Sim_VmStatus::Unsupported;
            // PAGSTART, PAGKILL, PAGFREEZE, PAGRST.
            static constexpr uint16_t kAs[] = {kGstart, kGstart + 2, kGstart + 1, kGstart + 3};
            return engine->Control(kAs[code - kChildStart], child) == Sim_VmStatus::Ok ? Sim_VmStatus::Ok
                                                                                         : Sim_VmStatus::Unsupported;
        }
        if (code < 187 || code > 190 || pushed.empty()) return Sim_VmStatus::Unsupported;
        const Sim_VmStatus status = m_sfc.Control(code, pushed.front().va);
        return status == Sim_VmStatus::Ok ? status : Sim_VmStatus::Unsupported;
    }
    // GSTATUS of a child SFC program (the pushed child) or of a child of an
    // SFC block (the operands after the result): a DINT at the first operand.
    Sim_VmStatus Status(uint16_t code, const Sim_VmParams& pushed, const std::vector<uint32_t>& operands) override {
        int32_t status = 0;
        bool known = false;
        if (code == kChildStatus) {
            Sim_CSfcEngine* engine = nullptr;
            uint32_t child = 0;
            uint32_t base = 0;
            known = operands.size() >= 3 && BlockChild(operands[1], operands[2], engine, child, base) &&
                    engine->Status(child, status);
        } else {
            known = !pushed.empty() && !operands.empty() && m_sfc.Status(pushed.front().va, status);
        }
        if (!known) return Sim_VmStatus::Unsupported;
        return Store32(operands[0], static_cast<uint32_t>(status)) ? Sim_VmStatus::Ok : Sim_VmStatus::BadAddress;
    }
    // The chart of the child of an SFC block instance: `dataVa` holds the
    // address of the father's instance, `offsetVa` the offset of the child's
    // member in it; the chart is in the tree of the instance being run.
    bool BlockChild(uint32_t dataVa, uint32_t offsetVa, Sim_CSfcEngine*& engine, uint32_t& child, uint32_t& base) {
        uint32_t father = 0, offset = 0;
        if (m_instanceStack.empty() || !Load32(dataVa, father) || !Load32(offsetVa, offset)) return false;
        base = father + offset;
        const auto found = m_instances.find(m_instanceStack.back());
        if (found == m_instances.end() || !found->second->ChartAt(base, child)) return false;
        engine = found->second.get();
        return true;
    }
    // GSTART of a child of an SFC block at a given step (751: the step's
    // offset in the child pushed first) or GRST (752), each with a value
    // for every input of the child (pushed: the value, the input's offset,
    // its size). The values are written when the child starts (it was
    // inactive) or restarts (it was frozen); otherwise nothing changes.
    Sim_VmStatus ControlWithValues(uint16_t code, const Sim_VmParams& pushed, const std::vector<uint32_t>& operands) {
        Sim_CSfcEngine* engine = nullptr;
        uint32_t child = 0, base = 0, step = 0;
        int32_t status = 0;
        const size_t first = code == kChildStartAt ? 1 : 0;
        if (operands.size() < 2 || !BlockChild(operands[0], operands[1], engine, child, base) ||
            pushed.size() < first || (pushed.size() - first) % 3 != 0 || (first && !Load32(pushed[0].va, step)) ||
            !engine->Status(child, status))
            return Sim_VmStatus::Unsupported;
        if (status != (code == kChildStartAt ? SIM_SFC_INACTIVE : SIM_SFC_FROZEN)) return Sim_VmStatus::Ok;
        for (size_t i = first; i < pushed.size(); i += 3) {
            uint32_t input = 0;
            size_t from = 0, to = 0;
            Sim_Value value;
            if (!Load32(pushed[i + 1].va, input) || !m_image->VaToOffset(pushed[i].va, 1, from) ||
                !m_image->VaToOffset(base + input, 1, to) ||
                !Sim_LoadValue(Bytes(), static_cast<uint32_t>(from), static_cast<Sim_TicType>(pushed[i].type), Order(),
                               value) ||
                !Sim_StoreValue(Bytes(), static_cast<uint32_t>(to), value, Order()))
                return Sim_VmStatus::BadAddress;
        }
        const Sim_VmStatus done = code == kChildStartAt ? engine->StartAt(child, base + step)
                                                        : engine->Control(kGstart + 3, child);
        return done == Sim_VmStatus::Ok ? done : Sim_VmStatus::Unsupported;
    }
    bool Load32(uint32_t va, uint32_t& value) {
        const uint8_t* bytes = At(va, 4);
        if (!bytes) return false;
        value = 0;
        for (int i = 0; i < 4; ++i) value |= static_cast<uint32_t>(bytes[BigEndian() ? 3 - i : i]) << (8 * i);
        return true;
    }
    bool Store32(uint32_t va, uint32_t value) {
        uint8_t* bytes = At(va, 4);
        if (!bytes) return false;
        for (int i = 0; i < 4; ++i) bytes[BigEndian() ? 3 - i : i] = static_cast<uint8_t>(value >> (8 * i));
        return true;
    }
    Sim_VmStatus System(uint16_t, const Sim_VmParams&, uint32_t) override { return Sim_VmStatus::Unsupported; }
    // The activity and time of the steps are always up to date in memory:
    // reading them needs nothing more (351: a step of an SFC block, through
    // its instance).
    Sim_VmStatus StepActivity(uint16_t code, uint32_t stepVa, uint32_t) override {
        return code == 351 || m_sfc.IsStep(stepVa) ? Sim_VmStatus::Ok : Sim_VmStatus::Unsupported;
    }

    // --- the kernel's part
    uint32_t CurrentPou() const { return m_stack.empty() ? 0 : m_stack.back().pou; }

    void DivideByZero(uint32_t warning) override {
        Warn(warning, 0, CurrentPou(), PouName(CurrentPou()));
        if (uint8_t* mode = At(m_image->system.resMode, 1)) *mode = static_cast<uint8_t>(sim_sysva::MODE_ERROR);
    }
    void BoundCheckFailed(int32_t, int32_t, int32_t value) override {
        Warn(SIM_WNG_BOUNDS, static_cast<uint32_t>(value), CurrentPou(), PouName(CurrentPou()));
    }
    bool SteppingPoint(const Sim_CPouCode& pou, const Sim_SteppingPoint& point) override {
        if (m_stack.empty() || !m_hooks) return true;
        m_stack.back().pou = static_cast<uint16_t>(pou.GetPouNumber());
        m_stack.back().position =
            Sim_CPouCode::SteppingPosition(static_cast<size_t>(&point - pou.SteppingPoints().data()));
        if (m_hooks->OnStep(m_stack) == Sim_EStepAction::AbortCycle) {
            m_abort = true;
            return false;
        }
        return true;
    }

    uint32_t SymbolSize(uint32_t va) const {
        const auto it = m_symbols.variables.find(va);
        return it == m_symbols.variables.end() ? 0 : it->second.size;
    }
    // The channels whose variable and twin are in the memory, as byte runs:
    // the variable's size from the symbols file when it knows the variable
    // (a STRING with its two length bytes and its terminator), else the
    // channel's.
    void MapChannels() {
        for (const Sim_CIoChannel& channel : m_image->ioTables.channels) {
            const uint32_t known = SymbolSize(channel.va);
            const size_t size = known ? known : channel.size;
            if (size != 0 && size <= 0xFFFFFFFFu) m_channelSizes.emplace(channel.va, static_cast<uint32_t>(size));
            Copy copy;
            copy.output = channel.output;
            copy.size = size;
            if (size == 0 || !m_image->VaToOffset(channel.va, size, copy.variable) ||
                !m_image->VaToOffset(channel.physicalVa, size, copy.physical) || copy.variable == copy.physical)
                continue;
            m_copies.push_back(copy);
            m_physical.emplace(channel.va, channel.physicalVa);
        }
    }
    void Scan(std::vector<uint8_t>& memory, bool outputs) const {
        for (const Copy& copy : m_copies) {
            if (copy.output != outputs) continue;
            if (std::max(copy.variable, copy.physical) + copy.size > memory.size()) continue;
            uint8_t* variable = memory.data() + copy.variable;
            uint8_t* physical = memory.data() + copy.physical;
            if (outputs)
                std::memcpy(physical, variable, copy.size);
            else
                std::memcpy(variable, physical, copy.size);
        }
    }

    std::string PouName(uint32_t number) const {
        const Sim_CPouCode* pou = Pou(number);
        return pou ? pou->GetPouName() : std::string();
    }

    std::unique_ptr<Sim_CResourceImage> m_image;
    Sim_TargetSymbols m_symbols;
    Sim_CStdBlocks m_blocks;
    std::map<uint32_t, std::unique_ptr<Sim_CPouCode>> m_pous;
    // The POUs by number below kNumbered (nullptr where none), the others
    // looked up in m_pous.
    static constexpr uint32_t kNumbered = 0x10000;
    std::vector<const Sim_CPouCode*> m_numbered;
    Sim_CVm m_vm;
    Sim_CSfcEngine m_sfc;
    std::vector<uint32_t> m_badCharts;  // SFC POUs whose chart cannot run
    // The charts of the SFC block instances met so far (each with its
    // children's), by instance VA.
    std::map<uint32_t, std::unique_ptr<Sim_CSfcEngine>> m_instances;
    std::vector<uint32_t> m_instanceStack;  // the instances whose charts run
    // The I/O scan's copies (memory offsets), and the physical VA of each
    // wired variable.
    struct Copy {
        size_t variable = 0, physical = 0, size = 0;
        bool output = false;
    };
    std::vector<Copy> m_copies;
    std::unordered_map<uint32_t, uint32_t> m_physical;
    std::unordered_map<uint32_t, uint32_t> m_channelSizes;  // channel variable's VA -> bytes
    std::unique_ptr<Sim_CResourceBindings> m_bindings;  // none without bindings
    // During a cycle.
    std::vector<uint8_t>* m_memory = nullptr;
    uint64_t m_viewStamp = 0;  // changes with m_memory: the memory's view holds while it stays
    Sim_ICycleHooks* m_hooks = nullptr;
    std::vector<Sim_StepPoint> m_stack;
    bool m_abort = false;
};

class ImageCodeBuilder final : public Sim_ICodeBuilder {
public:
    explicit ImageCodeBuilder(std::string projectFolder)
        : m_projectFolder(std::move(projectFolder)), m_exchange(std::make_shared<Sim_CBindingExchange>()) {}

    bool Inspect(const std::vector<uint8_t>& module, Sim_ModuleInfo& info) const override {
        Sim_CModuleHeader header;
        if (Sim_DecodeModuleHeader(module.data(), module.size(), header) != Sim_EImageStatus::Ok) return false;
        info = {};
        info.name = header.kind == SIM_MODULE_POU ? header.PouName() : header.name;
        info.formatVersion = header.formatVersion;
        info.resourceCheckSum = header.resourceCheckSum;
        info.moduleCheckSum = header.moduleCheckSum;
        info.moduleId = header.moduleId;
        info.date = header.generationDate;
        info.version = header.compilationVersion;
        info.kind = header.kind;
        return true;
    }
    bool Split(const std::vector<uint8_t>& bytes, std::vector<std::vector<uint8_t>>& modules) const override {
        return Sim_SplitModules(bytes, modules) == Sim_EImageStatus::Ok;
    }

    Sim_Status Build(uint16_t resource, const Sim_Modules& modules, std::shared_ptr<Sim_IResourceCode>& code) override {
        auto image = std::make_unique<Sim_CResourceImage>();
        std::vector<std::vector<uint8_t>> pous;
        for (const auto& [number, bytes] : modules.pous) pous.push_back(bytes);
        const Sim_EImageStatus status = Sim_BuildImage(modules.configuration, pous, *image);
        if (status != Sim_EImageStatus::Ok) return Sim_ImageTargetStatus(status);
        return Make(resource, std::move(image), code);
    }

    Sim_Status Modify(uint16_t resource, const Sim_Modules& modules, const Sim_IResourceCode& current,
                      const std::vector<Sim_Delta>& deltas, uint32_t newCheckSum, Sim_Modules& changed,
                      std::shared_ptr<Sim_IResourceCode>& code,
                      std::function<bool(const std::vector<uint8_t>&, std::vector<uint8_t>&)>& convert) override {
        const auto* running = dynamic_cast<const ImageCode*>(&current);
        if (!running) return SIM_STATUS_BAD_MODULE;
        Sim_COnlineChange change;
        if (newCheckSum) change.AddCheckSum(newCheckSum);
        for (const Sim_Delta& delta : deltas) {
            uint16_t number = 0;
            Sim_EImageStatus status = change.NewDelta(delta.kind, delta.size, number);
            if (status == Sim_EImageStatus::Ok)
                status = change.DeltaPacket(number, 0, delta.bytes.data(), delta.bytes.size());
            if (status != Sim_EImageStatus::Ok) return Sim_ImageTargetStatus(status);
        }
        auto delta = std::make_shared<Sim_CDelta>();
        if (const Sim_EImageStatus status = change.Build(running->Image(), *delta); status != Sim_EImageStatus::Ok)
            return Sim_ImageTargetStatus(status);
        // The new image (laid over a memory of the old size: the values are
        // carried over by `convert`, between two cycles).
        auto image = std::make_unique<Sim_CResourceImage>();
        std::vector<uint8_t> scratch;
        if (const Sim_EImageStatus status = Sim_ApplyDelta(running->Image(), std::vector<uint8_t>(running->MemorySize()),
                                                           *delta, *image, scratch);
            status != Sim_EImageStatus::Ok)
            return Sim_ImageTargetStatus(status);
        auto old = std::make_shared<Sim_CResourceImage>(running->Image());
        if (const Sim_Status status = Make(resource, std::move(image), code)) return status;
        convert = [old, delta](const std::vector<uint8_t>& from, std::vector<uint8_t>& to) {
            Sim_CResourceImage unused;
            std::vector<uint8_t> memory;
            if (Sim_ApplyDelta(*old, from, *delta, unused, memory) != Sim_EImageStatus::Ok || memory.size() != to.size())
                return false;
            to = std::move(memory);
            return true;
        };
        // The modules the resource runs from now on.
        changed = modules;
        if (!delta->configuration.empty()) changed.configuration = delta->configuration;
        for (const auto& pou : delta->pous) {
            Sim_ModuleInfo info;
            if (Inspect(pou, info) && info.moduleId <= 0xFFFF) changed.pous[static_cast<uint16_t>(info.moduleId)] = pou;
        }
        return SIM_STATUS_OK;
    }

private:
    Sim_Status Make(uint16_t resource, std::unique_ptr<Sim_CResourceImage> image,
                    std::shared_ptr<Sim_IResourceCode>& code) const {
        // A binding table that does not hold together is refused, saying why.
        Sim_CBindingTables bindings;
        std::string problem;
        if (Sim_DecodeBindingTables(image->bindings.bytes, image->format.addressBytes, image->format.byteOrder,
                                    bindings, problem) != Sim_EImageStatus::Ok) {
            std::fprintf(stderr, "VELMORA: resource %s: %s\n", image->ResourceName().c_str(), problem.c_str());
            return SIM_STATUS_BAD_MODULE;
        }
        Sim_TargetSymbols symbols;
        if (!m_projectFolder.empty()) {
            const std::string path = Sim_FindTargetSymbols(m_projectFolder, image->ResourceName());
            if (!path.empty()) symbols = Sim_ReadTargetSymbols(ReadFile(path));
        }
        auto made = std::make_shared<ImageCode>(std::move(image), std::move(symbols), bindings, m_exchange, resource);
        if (const Sim_Status status = made->DecodePous()) return status;
        code = std::move(made);
        return SIM_STATUS_OK;
    }

    std::string m_projectFolder;
    // Shared by the resources this builder makes code for: the target's.
    std::shared_ptr<Sim_CBindingExchange> m_exchange;
};

}  // namespace sim_image_code

std::unique_ptr<Sim_ICodeBuilder> Sim_MakeImageCodeBuilder(std::string projectFolder) {
    return std::make_unique<sim_image_code::ImageCodeBuilder>(std::move(projectFolder));
}
