// The generated .NET wrapper classes of the library's ten enumerations, TmxNs_Kalvero.TmxCs_*,
// with their seven cast methods. A boxed enumeration value is an object of the enumeration's own
// .NET type ("Kalvero." and the name) whose payload holds its int32 value; the methods read the
// value from there and answer "not castable" for anything else.
#include <memory>
#include <string>
#include <string_view>

#include "standin/interop/dotnet_classes.h"
#include "standin/interop/dotnet_objects.h"
#include "standin/interop/registered_callbacks.h"

namespace standin {
namespace {

class BoxedEnumValue final : public DotnetValue {
public:
    explicit BoxedEnumValue(int32_t value) : value_(value) {}
    int32_t value() const { return value_; }

    std::string text(const StandinObject &) const override { return std::to_string(value_); }
    int32_t hash(clr_handle, const StandinObject &) const override { return value_; }
    bool equals(clr_handle, const StandinObject &self, clr_handle, const StandinObject &other) const override
    {
        const auto *boxed = dynamic_cast<const BoxedEnumValue *>(value_of(other));
        return boxed != nullptr && boxed->value_ == value_ && std::string_view(self.type_name) == other.type_name;
    }

private:
    int32_t value_;
};

// The boxed value of the enumeration net_type that the object is, or null.
const BoxedEnumValue *boxed_value(std::string_view net_type, const StandinObject &object)
{
    if (net_type != object.type_name)
        return nullptr;
    return dynamic_cast<const BoxedEnumValue *>(value_of(object));
}

// A new handle, owned by the caller, of the enumeration's System.Type; 1, or 0 after raising.
int32_t new_type_object(std::string_view net_type, clr_type_id type_id, clr_handle *type)
{
    if (type == nullptr) {
        raise_null_argument("type");
        return 0;
    }
    const clr_handle made = new_dotnet_object(
        "System.Type", kSystemTypeTypeId, std::make_unique<SystemTypeValue>(std::string(net_type), type_id), true);
    if (made == 0) {
        raise_table_full();
        return 0;
    }
    *type = made;
    return 1;
}

// btp_CastTo and btp_CastAs: 1 with the value of a boxed value of this enumeration, 0 for any other
// object or null, -1 after raising.
int32_t cast(std::string_view net_type, clr_handle handle, int32_t *value)
{
    if (value == nullptr) {
        raise_null_argument("value");
        return -1;
    }
    if (handle == 0)
        return 0;
    const StandinObject *object = live_object_or_raise(handle);
    if (object == nullptr)
        return -1;
    const BoxedEnumValue *boxed = boxed_value(net_type, *object);
    if (boxed == nullptr)
        return 0;
    *value = boxed->value();
    return 1;
}

template <DotnetName NetType, clr_type_id TypeId>
struct EnumerationMethods {
    static int32_t type_of(clr_handle *type) { return new_type_object(NetType.text, TypeId, type); }

    static int32_t cast_to(const HandleArg *object, int32_t *value)
    {
        if (object == nullptr) {
            raise_null_argument("object");
            return -1;
        }
        return cast(NetType.text, object->handle, value);
    }

    static int32_t cast_as(clr_handle object, int32_t *value) { return cast(NetType.text, object, value); }

    static int32_t reinterpret_obj(clr_handle handle, int32_t *value)
    {
        if (value == nullptr) {
            raise_null_argument("value");
            return 0;
        }
        const StandinObject *object = live_object_or_raise(handle);
        if (object == nullptr)
            return 0;
        const BoxedEnumValue *boxed = boxed_value(NetType.text, *object);
        if (boxed == nullptr) {
            raise_dotnet_exception("System.InvalidCastException", std::string("Unable to cast object of type '") +
                                                                      object->type_name + "' to type '" +
                                                                      NetType.text + "'.");
            return 0;
        }
        *value = boxed->value();
        return 1;
    }

    static int32_t as_uni_enum(int32_t value, clr_handle *boxed)
    {
        if (boxed == nullptr) {
            raise_null_argument("object");
            return 0;
        }
        const clr_handle made = new_dotnet_object(NetType.text, TypeId, std::make_unique<BoxedEnumValue>(value), true);
        if (made == 0) {
            raise_table_full();
            return 0;
        }
        *boxed = made;
        return 1;
    }

    static int32_t is_assignable(clr_handle handle)
    {
        if (handle == 0)
            return 0;
        const StandinObject *object = live_object_or_raise(handle);
        return object != nullptr && boxed_value(NetType.text, *object) != nullptr ? 1 : 0;
    }

    // The type of any value of the enumeration, defined by a member or not.
    static int32_t get_type(int32_t, clr_handle *type) { return new_type_object(NetType.text, TypeId, type); }
};

template <DotnetName Wrapper, DotnetName NetType, clr_type_id TypeId>
struct EnumerationClass {
    using M = EnumerationMethods<NetType, TypeId>;
    static inline const DotnetMethod methods[] = {
        dotnet_method<Wrapper, "btp_TypeOf", M::type_of>(),
        dotnet_method<Wrapper, "btp_CastTo", M::cast_to>(),
        dotnet_method<Wrapper, "btp_ReInterpretObj", M::reinterpret_obj>(),
        dotnet_method<Wrapper, "btp_AsUniEnum", M::as_uni_enum>(),
        dotnet_method<Wrapper, "btp_CastAs", M::cast_as>(),
        dotnet_method<Wrapper, "btp_IsAssignable", M::is_assignable>(),
        dotnet_method<Wrapper, "btp_GetType", M::get_type>(),
    };
};

template <DotnetName Wrapper, DotnetName NetType, clr_type_id TypeId>
constexpr DotnetClass enumeration_class()
{
    return {Wrapper.text, EnumerationClass<Wrapper, NetType, TypeId>::methods};
}

}  // namespace

// The enumerations' own .NET types have the type ids 64 to 73, in this order.
const DotnetClass tmxcs_black_white_conversion_mode_class =
    enumeration_class<"TmxNs_Kalvero.TmxCs_BlackWhi_144F3DDE", "Kalvero.BlackWhiteConversionMode", 64>();
const DotnetClass tmxcs_comments_positions_class =
    enumeration_class<"TmxNs_Kalvero.TmxCs_Comments_7DF7A32B", "Kalvero.CommentsPositions", 65>();
const DotnetClass tmxcs_convert_format_class =
    enumeration_class<"TmxNs_Kalvero.TmxCs_ConvertF_B3F0FE92", "Kalvero.ConvertFormat", 66>();
const DotnetClass tmxcs_handout_view_type_class =
    enumeration_class<"TmxNs_Kalvero.TmxCs_HandoutV_E7B5EDA5", "Kalvero.HandoutViewType", 67>();
const DotnetClass tmxcs_image_pixel_format_class =
    enumeration_class<"TmxNs_Kalvero.TmxCs_ImagePix_235A88BA", "Kalvero.ImagePixelFormat", 68>();
const DotnetClass tmxcs_notes_positions_class =
    enumeration_class<"TmxNs_Kalvero.TmxCs_NotesPos_2EB5AB0F", "Kalvero.NotesPositions", 69>();
const DotnetClass tmxcs_pdf_compliance_level_class =
    enumeration_class<"TmxNs_Kalvero.TmxCs_PdfCompl_16EB6B86", "Kalvero.PdfComplianceLevel", 70>();
const DotnetClass tmxcs_pictures_compression_level_class =
    enumeration_class<"TmxNs_Kalvero.TmxCs_Pictures_D8E285AC", "Kalvero.PicturesCompressionLevel", 71>();
const DotnetClass tmxcs_text_extraction_mode_class =
    enumeration_class<"TmxNs_Kalvero.TmxCs_TextExtr_8CA62B26", "Kalvero.TextExtractionMode", 72>();
const DotnetClass tmxcs_tiff_compression_types_class =
    enumeration_class<"TmxNs_Kalvero.TmxCs_TiffComp_E79CD4E2", "Kalvero.TiffCompressionTypes", 73>();

}  // namespace standin
