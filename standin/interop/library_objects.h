// Objects of the presentation library in the handle table. A handle is a reference: its payload
// shares the object's state with every other handle of the object, so that a cast result, a
// property read or the reference an option object keeps are the same .NET object.
//
// States own the handles they keep (not handed out, so never counted as leaked) and release them
// when the last reference goes; the handle table releases payloads outside its lock for this.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "standin/interop/dotnet_objects.h"
#include "standin/interop/library_classes.h"

namespace standin {

// A handle the assembly itself holds; released once, when destroyed.
class OwnedHandle {
public:
    OwnedHandle() = default;
    explicit OwnedHandle(clr_handle handle) : handle_(handle) {}
    OwnedHandle(OwnedHandle &&other) noexcept : handle_(std::exchange(other.handle_, 0)) {}
    OwnedHandle &operator=(OwnedHandle &&other) noexcept;
    OwnedHandle(const OwnedHandle &) = delete;
    OwnedHandle &operator=(const OwnedHandle &) = delete;
    ~OwnedHandle();

    clr_handle get() const { return handle_; }

private:
    clr_handle handle_ = 0;
};

// A string as .NET received it: its code points, and the width of the view it came from (for
// strings the library made itself, the narrowest width that holds them, as Python's would be).
struct StoredString {
    std::u32string points;
    int32_t char_width = 1;
};

StoredString stored_string_from_utf8(std::string_view utf8);

struct PropertyValue {
    int64_t number = 0;  // bool, uint8, int32, uint32, enumeration
    float single = 0;
    uint64_t color = 0;
    std::optional<StoredString> string;  // nullopt: null
    clr_handle arrived = 0;              // an object: the handle the setter was given
    OwnedHandle object;                  // an object: the reference kept of it
};

class LibraryState {
public:
    virtual ~LibraryState() = default;
    clr_handle origin = 0;  // the handle the object was made with: its hash
};

// An object with properties: the option classes and SlideText.
class LibraryObject final : public LibraryState {
public:
    explicit LibraryObject(const LibraryClass &cls);
    const LibraryClass &cls;
    std::vector<PropertyValue> values;  // slot order: base class's properties first
};

// A text extraction's result: SlideText references, 0 for a null element.
class SlideTextList final : public LibraryState {
public:
    std::vector<OwnedHandle> elements;
};

// The payload of each handle of a library object.
class LibraryReference final : public DotnetValue {
public:
    explicit LibraryReference(std::shared_ptr<LibraryState> state) : state_(std::move(state)) {}
    const std::shared_ptr<LibraryState> &state() const { return state_; }

    int32_t hash(clr_handle self_handle, const StandinObject &self) const override;
    bool equals(clr_handle self_handle, const StandinObject &self, clr_handle other_handle,
                const StandinObject &other) const override;

private:
    std::shared_ptr<LibraryState> state_;
};

// The state behind an object of the table, or null (an object made elsewhere).
std::shared_ptr<LibraryState> state_of(const StandinObject &object);

// A new handle of a new object; 0 after raising when the table is full. handed_out: the caller
// (the module, a test) owns it; otherwise the assembly keeps it in an OwnedHandle.
clr_handle new_library_object(const LibraryClass &cls, std::shared_ptr<LibraryState> state, bool handed_out);

// A new handle of the same object (of an object without state: a new object of the same type
// name and id); 0 after raising.
clr_handle new_reference(clr_handle handle, bool handed_out);

// The object of handle as an object of cls (or derived); null after raising: an unknown handle,
// an object of another class (System.InvalidCastException), one without state.
std::shared_ptr<LibraryObject> library_object_or_raise(clr_handle handle, const LibraryClass &cls);

// The text of a value, as the control API, the log and the record show it ("int32:-5").
std::u32string value_text(const PropertyDescription &property, const PropertyValue &value);

// A StringView as it arrived; nullopt with *malformed false for null (length -1), with *malformed
// true for a view that cannot be read.
std::optional<StoredString> read_string_view(const StringView &view, bool *malformed);

// The text of a view as it arrived, for the log ("string:w1:len2:ab", "null", "malformed").
std::u32string view_text(const StringView *view);

// UTF-8 of code points, unpaired surrogates in their three-byte form.
std::string utf8_of(std::u32string_view points);
// UTF-16 of code points.
std::u16string utf16_of(std::u32string_view points);

// A new str of the string (None for null) through the registered callbacks: the form of every
// string getter. null after raising or with the builder's error pending.
py_object new_py_string(const std::optional<StoredString> &string);

// Raises System.InvalidCastException "Unable to cast object of type '<type>' to type '<target>'.".
void raise_invalid_cast(std::string_view type_name, std::string_view target);

}  // namespace standin
