/*
 * Implements the engine's value types over ValueSlot: a CefValue holds one slot, a list a vector
 * of slots and a dictionary a map from wide key to slot, each guarded by its own mutex. Readers
 * copy slots out under the lock and build results afterwards. Nested binaries, lists and
 * dictionaries sit in slots as shared references, so reading one hands out the same object, while
 * Copy and CopySlot duplicate the whole tree. SlotOf reads any CefValue back into a slot, and the
 * JSON functions convert in both directions through SlotToJson and SlotFromJson.
 */
#include "values_impl.h"

#include <cstring>
#include <utility>

namespace cefstandin {
namespace {

// The bytes are fixed at construction and no method changes them; Copy duplicates the vector.
class BinaryValueImpl : public CefBinaryValue {
 public:
  explicit BinaryValueImpl(std::vector<unsigned char> data) : data_(std::move(data)) {}
  bool IsValid() override { return true; }
  size_t GetSize() override { return data_.size(); }
  // Copies at most buffer_size bytes starting at data_offset: with 10 bytes, offset 4 and a
  // 100-byte buffer, 6 bytes are copied; an offset at or past the end copies none.
  size_t GetData(void* buffer, size_t buffer_size, size_t data_offset) override {
    if (data_offset >= data_.size()) return 0;
    size_t n = std::min(buffer_size, data_.size() - data_offset);
    memcpy(buffer, data_.data() + data_offset, n);
    return n;
  }
  CefRefPtr<CefBinaryValue> Copy() override { return new BinaryValueImpl(data_); }

 private:
  std::vector<unsigned char> data_;
  IMPLEMENT_REFCOUNTING(BinaryValueImpl);
};

// Only a bool slot answers; every other type reads as false.
bool GetBoolOf(const ValueSlot& v) { return v.type == VTYPE_BOOL ? v.b : false; }
// A bool widens to 0 or 1; a double, a string or a container gives 0.
int GetIntOf(const ValueSlot& v) {
  if (v.type == VTYPE_INT) return v.i;
  if (v.type == VTYPE_BOOL) return v.b ? 1 : 0;
  return 0;
}
// An int widens to a double; a bool gives 0 here, unlike in GetIntOf.
double GetDoubleOf(const ValueSlot& v) {
  if (v.type == VTYPE_DOUBLE) return v.d;
  if (v.type == VTYPE_INT) return v.i;
  return 0;
}

// Each getter copies the slot out under lock_, strings included. Container members are references,
// so GetDictionary or GetList returns the stored object, and changes made through it show up in
// this value.
class ValueImpl : public CefValue {
 public:
  ValueImpl() = default;
  explicit ValueImpl(ValueSlot slot) : slot_(std::move(slot)) {}

  bool IsValid() override { return true; }
  CefValueType GetType() override { return Get().type; }
  bool GetBool() override { return GetBoolOf(Get()); }
  int GetInt() override { return GetIntOf(Get()); }
  double GetDouble() override { return GetDoubleOf(Get()); }
  // Anything but a string gives empty text.
  CefString GetString() override { return Get().type == VTYPE_STRING ? Get().s : std::wstring(); }
  CefRefPtr<CefBinaryValue> GetBinary() override { return Get().binary; }
  CefRefPtr<CefDictionaryValue> GetDictionary() override { return Get().dict; }
  CefRefPtr<CefListValue> GetList() override { return Get().list; }
  bool SetNull() override { return Set(ValueSlot()); }
  bool SetBool(bool value) override { ValueSlot s; s.type = VTYPE_BOOL; s.b = value; return Set(s); }
  bool SetInt(int value) override { ValueSlot s; s.type = VTYPE_INT; s.i = value; return Set(s); }
  bool SetDouble(double value) override { ValueSlot s; s.type = VTYPE_DOUBLE; s.d = value; return Set(s); }
  bool SetString(const CefString& value) override {
    ValueSlot s; s.type = VTYPE_STRING; s.s = value.ToWString(); return Set(s);
  }
  // A null binary stores a null value, not an empty binary; SetDictionary and SetList do the same.
  bool SetBinary(CefRefPtr<CefBinaryValue> value) override {
    ValueSlot s; s.type = value ? VTYPE_BINARY : VTYPE_NULL; s.binary = value; return Set(s);
  }
  bool SetDictionary(CefRefPtr<CefDictionaryValue> value) override {
    ValueSlot s; s.type = value ? VTYPE_DICTIONARY : VTYPE_NULL; s.dict = value; return Set(s);
  }
  bool SetList(CefRefPtr<CefListValue> value) override {
    ValueSlot s; s.type = value ? VTYPE_LIST : VTYPE_NULL; s.list = value; return Set(s);
  }
  // The copy is deep: nested binaries, lists and dictionaries are copied too, so it shares nothing
  // with this value.
  CefRefPtr<CefValue> Copy() override { return new ValueImpl(CopySlot(Get())); }

 private:
  // Returns a copy so that callers read outside the lock.
  ValueSlot Get() {
    std::lock_guard<std::mutex> g(lock_);
    return slot_;
  }
  bool Set(const ValueSlot& s) {
    std::lock_guard<std::mutex> g(lock_);
    slot_ = s;
    return true;
  }
  std::mutex lock_;
  ValueSlot slot_;
  IMPLEMENT_REFCOUNTING(ValueImpl);
};

// Reads through the public interface, so any CefValue implementation works. Null becomes a null
// slot, and a type outside the handled ones, such as VTYPE_INVALID, becomes VTYPE_NULL.
ValueSlot SlotOf(CefRefPtr<CefValue> value) {
  ValueSlot s;
  if (!value) return s;
  s.type = value->GetType();
  switch (s.type) {
    case VTYPE_BOOL: s.b = value->GetBool(); break;
    case VTYPE_INT: s.i = value->GetInt(); break;
    case VTYPE_DOUBLE: s.d = value->GetDouble(); break;
    case VTYPE_STRING: s.s = value->GetString().ToWString(); break;
    case VTYPE_BINARY: s.binary = value->GetBinary(); break;
    case VTYPE_DICTIONARY: s.dict = value->GetDictionary(); break;
    case VTYPE_LIST: s.list = value->GetList(); break;
    default: s.type = VTYPE_NULL; break;
  }
  return s;
}

// A growable list; the per-type reads go through With, so only the needed member leaves the lock.
class ListValueImpl : public CefListValue {
 public:
  ListValueImpl() = default;
  explicit ListValueImpl(std::vector<ValueSlot> items) : items_(std::move(items)) {}

  bool IsValid() override { return true; }
  bool IsReadOnly() override { return false; }
  // Copies under lock_; CopySlot then takes each nested container's own lock while this one is
  // held.
  CefRefPtr<CefListValue> Copy() override {
    std::lock_guard<std::mutex> g(lock_);
    std::vector<ValueSlot> copy;
    for (const auto& s : items_) copy.push_back(CopySlot(s));
    return new ListValueImpl(std::move(copy));
  }
  // Growing appends null slots, since a default ValueSlot has type VTYPE_NULL; shrinking drops the
  // tail.
  bool SetSize(size_t size) override {
    std::lock_guard<std::mutex> g(lock_);
    items_.resize(size);
    return true;
  }
  size_t GetSize() override {
    std::lock_guard<std::mutex> g(lock_);
    return items_.size();
  }
  bool Clear() override {
    std::lock_guard<std::mutex> g(lock_);
    items_.clear();
    return true;
  }
  // Later items shift down one index; an index at or past the end returns false and changes
  // nothing.
  bool Remove(size_t index) override {
    std::lock_guard<std::mutex> g(lock_);
    if (index >= items_.size()) return false;
    items_.erase(items_.begin() + index);
    return true;
  }
  // Past the end this gives VTYPE_INVALID, which GetValue turns into null.
  CefValueType GetType(size_t index) override {
    return With(index, [](const ValueSlot& s) { return s.type; });
  }
  // The new ValueImpl holds a copy of the slot, but any nested containers inside it are the list's
  // own objects.
  CefRefPtr<CefValue> GetValue(size_t index) override {
    ValueSlot s = At(index);
    if (s.type == VTYPE_INVALID) return nullptr;
    return new ValueImpl(std::move(s));
  }
  // Past the end these read the invalid slot, so they give false, 0 and 0.
  bool GetBool(size_t index) override { return With(index, &GetBoolOf); }
  int GetInt(size_t index) override { return With(index, &GetIntOf); }
  double GetDouble(size_t index) override { return With(index, &GetDoubleOf); }
  // The CefString is built inside the lock, so only the text is copied, and only once.
  CefString GetString(size_t index) override {
    return With(index, [](const ValueSlot& s) {
      return s.type == VTYPE_STRING ? CefString(s.s) : CefString();
    });
  }
  CefRefPtr<CefDictionaryValue> GetDictionary(size_t index) override {
    return With(index, [](const ValueSlot& s) { return s.dict; });
  }
  CefRefPtr<CefListValue> GetList(size_t index) override {
    return With(index, [](const ValueSlot& s) { return s.list; });
  }
  // SlotOf takes a snapshot of |value|, so later changes to a scalar in |value| do not reach the
  // list; a container inside it is shared.
  bool SetValue(size_t index, CefRefPtr<CefValue> value) override { return Put(index, SlotOf(value)); }
  bool SetNull(size_t index) override { return Put(index, ValueSlot()); }
  bool SetBool(size_t index, bool value) override {
    ValueSlot s; s.type = VTYPE_BOOL; s.b = value; return Put(index, s);
  }
  bool SetInt(size_t index, int value) override {
    ValueSlot s; s.type = VTYPE_INT; s.i = value; return Put(index, s);
  }
  bool SetDouble(size_t index, double value) override {
    ValueSlot s; s.type = VTYPE_DOUBLE; s.d = value; return Put(index, s);
  }
  bool SetString(size_t index, const CefString& value) override {
    ValueSlot s; s.type = VTYPE_STRING; s.s = value.ToWString(); return Put(index, s);
  }
  bool SetDictionary(size_t index, CefRefPtr<CefDictionaryValue> value) override {
    ValueSlot s; s.type = value ? VTYPE_DICTIONARY : VTYPE_NULL; s.dict = value; return Put(index, s);
  }
  bool SetList(size_t index, CefRefPtr<CefListValue> value) override {
    ValueSlot s; s.type = value ? VTYPE_LIST : VTYPE_NULL; s.list = value; return Put(index, s);
  }

 private:
  ValueSlot At(size_t index) {
    return With(index, [](const ValueSlot& s) { return s; });
  }
  // |read| of the slot at |index| (an invalid one past the end), under the lock: reading one
  // member of a slot does not copy the slot's text, which may be a page's whole query.
  template <typename Read>
  auto With(size_t index, Read read) -> decltype(read(std::declval<const ValueSlot&>())) {
    std::lock_guard<std::mutex> g(lock_);
    // An index past the end reads a temporary invalid slot: GetType gives VTYPE_INVALID, and
    // GetDictionary and GetList give null.
    if (index >= items_.size()) {
      ValueSlot invalid;
      invalid.type = VTYPE_INVALID;
      return read(invalid);
    }
    return read(items_[index]);
  }
  // Setting past the end grows the list, as the engine's lists do.
  bool Put(size_t index, const ValueSlot& s) {
    std::lock_guard<std::mutex> g(lock_);
    // With 2 items, Put at index 5 resizes the list to 6, leaving indexes 2 to 4 as null slots.
    if (index >= items_.size()) items_.resize(index + 1);
    items_[index] = s;
    return true;
  }
  std::mutex lock_;
  std::vector<ValueSlot> items_;
  IMPLEMENT_REFCOUNTING(ListValueImpl);
};

// Keys live in a std::map of wide strings, so GetKeys lists them in ascending order of their
// UTF-16 code units and each key appears once.
class DictionaryValueImpl : public CefDictionaryValue {
 public:
  DictionaryValueImpl() = default;
  explicit DictionaryValueImpl(std::map<std::wstring, ValueSlot> items) : items_(std::move(items)) {}

  bool IsValid() override { return true; }
  bool IsReadOnly() override { return false; }
  // With exclude_empty_children set, direct children that are empty lists or dictionaries are left
  // out. Deeper levels go through CopySlot, which copies with false, so empty grandchildren stay.
  CefRefPtr<CefDictionaryValue> Copy(bool exclude_empty_children) override {
    std::lock_guard<std::mutex> g(lock_);
    std::map<std::wstring, ValueSlot> copy;
    for (const auto& kv : items_) {
      if (exclude_empty_children &&
          ((kv.second.type == VTYPE_LIST && kv.second.list && kv.second.list->GetSize() == 0) ||
           (kv.second.type == VTYPE_DICTIONARY && kv.second.dict && kv.second.dict->GetSize() == 0)))
        continue;
      copy[kv.first] = CopySlot(kv.second);
    }
    return new DictionaryValueImpl(std::move(copy));
  }
  size_t GetSize() override {
    std::lock_guard<std::mutex> g(lock_);
    return items_.size();
  }
  bool Clear() override {
    std::lock_guard<std::mutex> g(lock_);
    items_.clear();
    return true;
  }
  bool HasKey(const CefString& key) override {
    std::lock_guard<std::mutex> g(lock_);
    return items_.count(key.ToWString()) != 0;
  }
  // Appends to |keys| without clearing it first.
  bool GetKeys(KeyList& keys) override {
    std::lock_guard<std::mutex> g(lock_);
    for (const auto& kv : items_) keys.push_back(kv.first);
    return true;
  }
  // Returns false when the key was absent.
  bool Remove(const CefString& key) override {
    std::lock_guard<std::mutex> g(lock_);
    return items_.erase(key.ToWString()) != 0;
  }
  // A missing key reads as an invalid slot: VTYPE_INVALID here, null from GetValue, and false, 0
  // or empty text from the scalar getters.
  CefValueType GetType(const CefString& key) override { return At(key).type; }
  CefRefPtr<CefValue> GetValue(const CefString& key) override {
    ValueSlot s = At(key);
    if (s.type == VTYPE_INVALID) return nullptr;
    return new ValueImpl(s);
  }
  bool GetBool(const CefString& key) override { return GetBoolOf(At(key)); }
  int GetInt(const CefString& key) override { return GetIntOf(At(key)); }
  double GetDouble(const CefString& key) override { return GetDoubleOf(At(key)); }
  CefString GetString(const CefString& key) override {
    ValueSlot s = At(key);
    return s.type == VTYPE_STRING ? s.s : std::wstring();
  }
  CefRefPtr<CefDictionaryValue> GetDictionary(const CefString& key) override { return At(key).dict; }
  CefRefPtr<CefListValue> GetList(const CefString& key) override { return At(key).list; }
  bool SetValue(const CefString& key, CefRefPtr<CefValue> value) override { return Put(key, SlotOf(value)); }
  bool SetNull(const CefString& key) override { return Put(key, ValueSlot()); }
  bool SetBool(const CefString& key, bool value) override {
    ValueSlot s; s.type = VTYPE_BOOL; s.b = value; return Put(key, s);
  }
  bool SetInt(const CefString& key, int value) override {
    ValueSlot s; s.type = VTYPE_INT; s.i = value; return Put(key, s);
  }
  bool SetDouble(const CefString& key, double value) override {
    ValueSlot s; s.type = VTYPE_DOUBLE; s.d = value; return Put(key, s);
  }
  bool SetString(const CefString& key, const CefString& value) override {
    ValueSlot s; s.type = VTYPE_STRING; s.s = value.ToWString(); return Put(key, s);
  }
  bool SetDictionary(const CefString& key, CefRefPtr<CefDictionaryValue> value) override {
    ValueSlot s; s.type = value ? VTYPE_DICTIONARY : VTYPE_NULL; s.dict = value; return Put(key, s);
  }
  bool SetList(const CefString& key, CefRefPtr<CefListValue> value) override {
    ValueSlot s; s.type = value ? VTYPE_LIST : VTYPE_NULL; s.list = value; return Put(key, s);
  }

 private:
  // Copies the found slot, text included, and returns it after the lock is released.
  ValueSlot At(const CefString& key) {
    std::lock_guard<std::mutex> g(lock_);
    auto it = items_.find(key.ToWString());
    if (it == items_.end()) {
      ValueSlot invalid;
      invalid.type = VTYPE_INVALID;
      return invalid;
    }
    return it->second;
  }
  // Adds the key or overwrites its slot; always returns true.
  bool Put(const CefString& key, const ValueSlot& s) {
    std::lock_guard<std::mutex> g(lock_);
    items_[key.ToWString()] = s;
    return true;
  }
  std::mutex lock_;
  std::map<std::wstring, ValueSlot> items_;
  IMPLEMENT_REFCOUNTING(DictionaryValueImpl);
};

// Writes two lowercase digits per byte, high nibble first: byte 0x3a gives "3a", and an empty
// binary gives an empty string.
std::string ToHex(CefRefPtr<CefBinaryValue> bin) {
  std::vector<unsigned char> data(bin->GetSize());
  if (!data.empty()) bin->GetData(data.data(), data.size(), 0);
  static const char kDigits[] = "0123456789abcdef";
  std::string out;
  for (unsigned char c : data) {
    out += kDigits[c >> 4];
    out += kDigits[c & 15];
  }
  return out;
}

// Reads the string in pairs and drops a final odd digit, so "3a7" gives the single byte 0x3a.
// std::stoi throws when a pair does not start with a hex digit.
CefRefPtr<CefBinaryValue> FromHex(const std::string& hex) {
  std::vector<unsigned char> data;
  for (size_t i = 0; i + 1 < hex.size(); i += 2)
    data.push_back(static_cast<unsigned char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  return new BinaryValueImpl(std::move(data));
}

// Null and invalid slots become JSON null; a binary becomes {"binary": hex}.
Json::Value SlotToJson(const ValueSlot& s) {
  switch (s.type) {
    case VTYPE_BOOL: return Json::Value(s.b);
    case VTYPE_INT: return Json::Value(s.i);
    case VTYPE_DOUBLE: return Json::Value(s.d);
    case VTYPE_STRING: return Json::Value(CefString(s.s).ToString());
    case VTYPE_BINARY: {
      Json::Value v(Json::objectValue);
      v["binary"] = ToHex(s.binary);
      return v;
    }
    case VTYPE_DICTIONARY: return DictionaryToJson(s.dict);
    case VTYPE_LIST: return ListToJson(s.list);
    default: return Json::Value();
  }
}

// isInt is tested before isDouble because jsoncpp's isDouble accepts every number. So 3 becomes
// VTYPE_INT, while 3.5 and integers outside int range, such as 3000000000, become VTYPE_DOUBLE.
// JSON null gives a null slot.
ValueSlot SlotFromJson(const Json::Value& v) {
  ValueSlot s;
  if (v.isBool()) {
    s.type = VTYPE_BOOL;
    s.b = v.asBool();
  } else if (v.isInt()) {
    s.type = VTYPE_INT;
    s.i = v.asInt();
  } else if (v.isDouble()) {
    s.type = VTYPE_DOUBLE;
    s.d = v.asDouble();
  } else if (v.isString()) {
    s.type = VTYPE_STRING;
    s.s = CefString(v.asString()).ToWString();
  } else if (v.isArray()) {
    s.type = VTYPE_LIST;
    s.list = ListFromJson(v);
  } else if (v.isObject() && v.size() == 1 && v.isMember("binary") && v["binary"].isString()) {
    s.type = VTYPE_BINARY;
    s.binary = FromHex(v["binary"].asString());
  } else if (v.isObject()) {
    s.type = VTYPE_DICTIONARY;
    s.dict = DictionaryFromJson(v);
  }
  return s;
}

}  // namespace

// Scalars and text are copied with the struct; binaries, dictionaries and lists are replaced by
// their own deep copies, and dictionaries keep their empty children.
ValueSlot CopySlot(const ValueSlot& slot) {
  ValueSlot s = slot;
  if (s.binary) s.binary = s.binary->Copy();
  if (s.dict) s.dict = s.dict->Copy(false);
  if (s.list) s.list = s.list->Copy();
  return s;
}

// Reads items through the public list interface, so any CefListValue works; a null list gives an
// empty JSON array.
Json::Value ListToJson(CefRefPtr<CefListValue> list) {
  Json::Value out(Json::arrayValue);
  if (!list) return out;
  for (size_t i = 0; i < list->GetSize(); ++i) {
    ValueSlot s;
    s.type = list->GetType(i);
    switch (s.type) {
      case VTYPE_BOOL: s.b = list->GetBool(i); break;
      case VTYPE_INT: s.i = list->GetInt(i); break;
      case VTYPE_DOUBLE: s.d = list->GetDouble(i); break;
      case VTYPE_STRING: s.s = list->GetString(i).ToWString(); break;
      case VTYPE_BINARY: s.binary = list->GetValue(i)->GetBinary(); break;
      case VTYPE_DICTIONARY: s.dict = list->GetDictionary(i); break;
      case VTYPE_LIST: s.list = list->GetList(i); break;
      default: break;
    }
    out.append(SlotToJson(s));
  }
  return out;
}

// Anything but an array yields an empty list, not null.
CefRefPtr<CefListValue> ListFromJson(const Json::Value& json) {
  std::vector<ValueSlot> items;
  if (json.isArray())
    for (const auto& v : json) items.push_back(SlotFromJson(v));
  return new ListValueImpl(std::move(items));
}

// Keys become UTF-8 member names; a null dictionary gives an empty object.
Json::Value DictionaryToJson(CefRefPtr<CefDictionaryValue> dict) {
  Json::Value out(Json::objectValue);
  if (!dict) return out;
  CefDictionaryValue::KeyList keys;
  dict->GetKeys(keys);
  for (const auto& k : keys) out[k.ToString()] = ValueToJson(dict->GetValue(k));
  return out;
}

// Anything but an object yields an empty dictionary; member names become wide keys.
CefRefPtr<CefDictionaryValue> DictionaryFromJson(const Json::Value& json) {
  std::map<std::wstring, ValueSlot> items;
  if (json.isObject())
    for (const auto& name : json.getMemberNames())
      items[CefString(name).ToWString()] = SlotFromJson(json[name]);
  return new DictionaryValueImpl(std::move(items));
}

Json::Value ValueToJson(CefRefPtr<CefValue> value) { return SlotToJson(SlotOf(value)); }

}  // namespace cefstandin

// A null |data| gives an empty binary whatever |data_size| says; otherwise data_size bytes are
// copied.
CefRefPtr<CefBinaryValue> CefBinaryValue::Create(const void* data, size_t data_size) {
  const unsigned char* p = static_cast<const unsigned char*>(data);
  return new cefstandin::BinaryValueImpl(std::vector<unsigned char>(p, p + (p ? data_size : 0)));
}
// New objects start empty, and a CefValue starts as null.
CefRefPtr<CefValue> CefValue::Create() { return new cefstandin::ValueImpl(); }
CefRefPtr<CefListValue> CefListValue::Create() { return new cefstandin::ListValueImpl(); }
CefRefPtr<CefDictionaryValue> CefDictionaryValue::Create() {
  return new cefstandin::DictionaryValueImpl();
}
