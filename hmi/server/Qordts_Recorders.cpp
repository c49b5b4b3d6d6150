// Recorders, triggers and recorder files of the HMI data server.
#include "hmi/server/Qordts_Recorders.h"

#include <strings.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

namespace qordts {

namespace {

enum TriggerSlot { kStart = 0, kStop = 1, kReset = 2 };
constexpr const char* kTriggerKeys[3] = {"On", "Off", "Rst"};
constexpr size_t kFileNameLimit = 32;

std::string TriggerText(const Trigger& t) {
    if (t.type == Trigger::kDelayed && t.nested) return "8," + std::to_string(t.delayMs) + "," + TriggerText(*t.nested);
    return std::to_string(t.type);
}

bool ParseTrigger(const std::string& text, Trigger& t) {
    t = Trigger{};
    const long type = std::strtol(text.c_str(), nullptr, 10);
    t.type = static_cast<uint8_t>(type);
    if (t.type == Trigger::kDelayed) {
        const size_t a = text.find(',');
        const size_t b = a == std::string::npos ? a : text.find(',', a + 1);
        if (b == std::string::npos) return false;
        t.delayMs = static_cast<uint32_t>(std::strtoul(text.c_str() + a + 1, nullptr, 0));
        t.nested = std::make_shared<Trigger>();
        return ParseTrigger(text.substr(b + 1), *t.nested);
    }
    return TriggerSupported(t);
}

bool ParseDefault(const Descriptor& d, const std::string& text, Value& v) {
    if (d.kind == kKindBit || d.type == kBool) {
        v = Value{};
        v.bits = std::strtoull(text.c_str(), nullptr, 0) != 0 ? 1 : 0;
        return true;
    }
    return TextToValue(d, text, v);
}

std::string Hex(uint32_t v) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%X", v);
    return v == 0 ? "0" : text;
}

std::string Field(std::istringstream& in) {
    std::string f;
    std::getline(in, f, ',');
    return f;
}

uint32_t Number(const std::string& f) { return static_cast<uint32_t>(std::strtoul(f.c_str(), nullptr, 0)); }

// "Key=value" with the key compared without regard to case.
bool KeyLine(const std::string& line, const char* key, std::string& value) {
    const size_t eq = line.find('=');
    if (eq == std::string::npos || strncasecmp(line.c_str(), key, eq) != 0 || std::strlen(key) != eq) return false;
    value = line.substr(eq + 1);
    return true;
}

}  // namespace

bool TriggerSupported(const Trigger& t) {
    switch (t.type) {
        case Trigger::kNone: case Trigger::kAlways: case Trigger::kNever: case Trigger::kBufferFull: return true;
        case Trigger::kDelayed: return t.nested && t.nested->type != Trigger::kNone && TriggerSupported(*t.nested);
        default: return false;
    }
}

bool RecorderFileName(const std::string& name, std::string& file) {
    if (name.size() > kFileNameLimit) return false;
    if (name.empty()) {
        file = "default.hrf";
        return true;
    }
    if (!IsPlainFileName(name)) return false;
    file = name + ".hrf";
    return true;
}

uint64_t Recorders::ClockMs() {
    using namespace std::chrono;
    return static_cast<uint64_t>(duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count());
}

Recorders::~Recorders() { DeleteAll(); }

Recorders::Recorder* Recorders::Find(const std::string& name) {
    for (auto& [_, r] : m_recorders)
        if (r->name == name) return r.get();
    return nullptr;
}

const Recorders::Recorder* Recorders::Find(uint16_t number) const {
    auto it = m_recorders.find(number);
    return it == m_recorders.end() ? nullptr : it->second.get();
}

uint32_t Recorders::Create(const std::string& name, const RecorderSettings& settings, const ResourceKey& key,
                           const Descriptor& d, uint32_t linkPeriodMs, const Value& defaultValue,
                           const Trigger triggers[3]) {
    if (Find(name)) return kRecNameInUse;
    if (settings.count == 0) return kRecCountZero;
    if (d.type == kString || ValueWidth(d.type) == 0) return kRecNotRecordable;
    for (int i = 0; i < 3; ++i)
        if (!TriggerSupported(triggers[i])) return kRecBadTrigger;
    uint16_t number = 1;
    for (const auto& [used, _] : m_recorders) {
        if (used != number) break;
        ++number;
    }
    auto r = std::make_unique<Recorder>();
    r->number = number;
    r->name = name;
    r->settings = settings;
    r->key = key;
    r->descriptor = d;
    r->linkPeriodMs = linkPeriodMs;
    r->defaultValue = defaultValue;
    for (int i = 0; i < 3; ++i) r->triggers[i] = triggers[i];
    r->subscriber = m_subs.CreateSubscriber(nullptr, nullptr);
    if (r->subscriber == 0) return kSubNoMemory;
    uint32_t handle = 0;
    LinkSettings link;
    link.periodMs = linkPeriodMs;
    const uint32_t status = m_subs.Subscribe(r->subscriber, key, d, link, nullptr, handle);
    if (status != 0 && status != kSubLinkReused) {
        m_subs.DeleteSubscriber(r->subscriber);
        return status;
    }
    r->ring.resize(settings.count);
    Recorder& armed = *r;
    m_recorders[number] = std::move(r);
    armed.armed = true;
    if (armed.triggers[kStart].type == Trigger::kNone) Start(armed, ClockMs());
    return 0;
}

uint32_t Recorders::Delete(const std::string& name) {
    Recorder* r = Find(name);
    if (!r) return kRecUnknown;
    if (r->locked) return kRecLocked;
    m_subs.DeleteSubscriber(r->subscriber);
    m_recorders.erase(r->number);
    return 0;
}

void Recorders::DeleteAll() {
    for (auto& [_, r] : m_recorders) m_subs.DeleteSubscriber(r->subscriber);
    m_recorders.clear();
}

void Recorders::Start(Recorder& r, uint64_t nowMs) {
    r.armed = false;
    r.recording = true;
    r.nextPeriodMs = nowMs + r.settings.periodMs;
    // The first sample is the value now, when there is one.
    Store(r, nowMs);
}

void Recorders::Reset(Recorder& r, uint64_t nowMs) {
    r.write = 0;
    r.filled = 0;
    r.wrapped = false;
    if (r.recording) Start(r, nowMs);
    else r.armed = true;
}

void Recorders::Store(Recorder& r, uint64_t nowMs) {
    Sample s;
    s.timeMs = nowMs;
    const uint32_t status = m_subs.Current(r.key, r.descriptor, s.value);
    if (status != 0) {
        if (r.settings.flags & kRecUseDefault) {
            s.value = r.defaultValue;
            s.invalid = true;
        } else if (r.filled > 0) {
            s.value = r.ring[(r.write + r.ring.size() - 1) % r.ring.size()].value;
            s.invalid = true;
        } else {
            return;  // no value yet: nothing to record
        }
    }
    r.ring[r.write] = s;
    r.write = (r.write + 1) % r.ring.size();
    if (r.write == 0) r.wrapped = true;
    if (r.filled < r.ring.size()) ++r.filled;
    r.lastSampleMs = nowMs;
}

bool Recorders::Fires(Recorder& r, Trigger& t, uint64_t nowMs) {
    switch (t.type) {
        case Trigger::kAlways: return true;
        case Trigger::kBufferFull: return r.wrapped;
        case Trigger::kDelayed:
            if (!t.waiting) {
                if (t.nested && Fires(r, *t.nested, nowMs)) {
                    t.waiting = true;
                    t.firedMs = nowMs;
                }
                return false;
            }
            if (nowMs - t.firedMs > t.delayMs) {
                t.waiting = false;
                return true;
            }
            return false;
        default: return false;
    }
}

void Recorders::SampleOne(Recorder& r, uint64_t nowMs) {
    if (r.triggers[kReset].type != Trigger::kNone && Fires(r, r.triggers[kReset], nowMs)) Reset(r, nowMs);
    if (!r.recording) {
        if (r.armed && (r.triggers[kStart].type == Trigger::kNone || Fires(r, r.triggers[kStart], nowMs)))
            Start(r, nowMs);
        return;
    }
    while (r.recording && nowMs >= r.nextPeriodMs) {
        if (r.triggers[kStop].type != Trigger::kNone && Fires(r, r.triggers[kStop], nowMs)) {
            r.recording = false;
            break;
        }
        Store(r, r.nextPeriodMs);
        r.nextPeriodMs += r.settings.periodMs;
    }
}

void Recorders::SampleAll(uint64_t nowMs) {
    for (auto& [_, r] : m_recorders) SampleOne(*r, nowMs);
}

uint32_t Recorders::ReadBegin(const std::string& name, uint16_t& number) {
    Recorder* r = Find(name);
    if (!r) return kRecUnknown;
    if (r->locked) return kRecLocked;
    r->locked = true;
    r->snapshot.clear();
    for (size_t i = 0; i < r->filled; ++i)
        r->snapshot.push_back(r->ring[(r->write + r->ring.size() - 1 - i) % r->ring.size()]);
    number = r->number;
    return 0;
}

uint32_t Recorders::ReadEnd(uint16_t number) {
    auto it = m_recorders.find(number);
    if (it == m_recorders.end()) return kRecUnknown;
    if (!it->second->locked) return kRecNoLock;
    it->second->locked = false;
    it->second->snapshot.clear();
    return 0;
}

uint16_t Recorders::SampleCount(uint16_t number) const {
    const Recorder* r = Find(number);
    return r ? static_cast<uint16_t>(r->snapshot.size()) : 0;
}

uint32_t Recorders::SampleGet(uint16_t number, uint16_t i, Sample& sample) const {
    const Recorder* r = Find(number);
    if (!r) return kRecUnknown;
    if (i >= r->snapshot.size()) return kRecBeyondSamples;
    sample = r->snapshot[i];
    return 0;
}

uint32_t Recorders::Describe(uint16_t number, RecorderSettings& settings, ResourceKey& key, Descriptor& d,
                             uint64_t& lastSampleMs) const {
    const Recorder* r = Find(number);
    if (!r) return kRecUnknown;
    settings = r->settings;
    key = r->key;
    d = r->descriptor;
    lastSampleMs = r->lastSampleMs;
    return 0;
}

std::string Recorders::PathOf(const std::string& name, bool& ok) const {
    std::string file;
    ok = !m_dataFolder.empty() && RecorderFileName(name, file);
    std::string path = m_dataFolder;
    if (!path.empty() && path.back() != '/') path += '/';
    path += file;
    ok = ok && path.size() < 260;
    return path;
}

uint32_t Recorders::Save(const std::string& name) const {
    bool ok = false;
    const std::string path = PathOf(name, ok);
    if (!ok) return kRecFileFailed;
    if (m_recorders.empty()) return kRecNone;
    std::ostringstream out;
    for (const auto& [_, r] : m_recorders) {
        const Descriptor& d = r->descriptor;
        std::string value;
        ValueToText(d, r->defaultValue, value);
        // One order both ways: period, count, flags.
        out << "[" << r->name << "]\r\n"
            << "Rec=" << r->settings.periodMs << "," << r->settings.count << "," << r->settings.flags << "\r\n"
            << "Var=" << r->key.number << "," << Hex(r->key.qualifier) << "," << int(d.kind) << "," << int(d.type)
            << "," << int(d.targetType) << "," << Hex(d.address) << ",";
        if (d.kind == kKindBit) out << Hex(d.bit) << ",";
        out << r->linkPeriodMs << "," << value << "\r\n";
        for (int i = 0; i < 3; ++i)
            if (r->triggers[i].type != Trigger::kNone)
                out << kTriggerKeys[i] << "=" << TriggerText(r->triggers[i]) << "\r\n";
        out << "\r\n";
    }
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << out.str();
    return file.good() ? 0 : kRecFileFailed;
}

// "[name]": the name.
static std::string HeaderName(const std::string& line) {
    const size_t close = line.find(']');
    return line.substr(1, close == std::string::npos ? std::string::npos : close - 1);
}

bool Recorders::ReadFileLines(const std::string& name, std::vector<std::string>& lines) const {
    bool ok = false;
    const std::string path = PathOf(name, ok);
    if (!ok) return false;
    std::ifstream file(path, std::ios::binary);
    if (!file) return false;
    for (std::string line; std::getline(file, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return true;
}

uint32_t Recorders::Unload(const std::string& name) {
    std::vector<std::string> lines;
    if (!ReadFileLines(name, lines)) return kRecFileFailed;
    for (const std::string& line : lines)
        if (!line.empty() && line[0] == '[') Delete(HeaderName(line));
    return 0;
}

uint32_t Recorders::Load(const std::string& name) {
    std::vector<std::string> lines;
    if (!ReadFileLines(name, lines)) return kRecFileFailed;
    uint32_t result = kRecNone;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].empty() || lines[i][0] != '[') continue;
        const std::string recorder = HeaderName(lines[i]);
        std::string rec, var;
        if (i + 2 >= lines.size() || !KeyLine(lines[i + 1], "Rec", rec) || !KeyLine(lines[i + 2], "Var", var))
            return kRecFileFormat;
        i += 2;
        std::istringstream recIn(rec);
        RecorderSettings settings;
        settings.periodMs = Number(Field(recIn));
        settings.count = static_cast<uint16_t>(Number(Field(recIn)));
        settings.flags = Number(Field(recIn));
        std::istringstream varIn(var);
        ResourceKey key;
        Descriptor d;
        key.number = Number(Field(varIn));
        key.qualifier = Number(Field(varIn));
        d.kind = static_cast<uint8_t>(Number(Field(varIn)));
        if (d.kind != kKindPlain && d.kind != kKindBit) return kRecNotRecordable;
        d.type = static_cast<uint8_t>(Number(Field(varIn)));
        d.targetType = static_cast<uint8_t>(Number(Field(varIn)));
        d.address = Number(Field(varIn));
        if (d.kind == kKindBit) d.bit = static_cast<uint8_t>(Number(Field(varIn)));
        const uint32_t linkPeriod = Number(Field(varIn));
        std::string valueText;
        std::getline(varIn, valueText);
        Value defaultValue;
        if (!ParseDefault(d, valueText, defaultValue)) return kRecFileFormat;
        Trigger triggers[3];
        for (int slot = 0; slot < 3 && i + 1 < lines.size(); ++slot) {
            std::string text;
            if (!KeyLine(lines[i + 1], kTriggerKeys[slot], text)) continue;
            if (!ParseTrigger(text, triggers[slot])) return kRecFileFormat;
            ++i;
        }
        result = Create(recorder, settings, key, d, linkPeriod, defaultValue, triggers);
        if (result != 0) return result;
    }
    return result;
}

}  // namespace qordts
