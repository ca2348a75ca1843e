/* What the sibling modules kalvero.lumbra, kalvero.ostrix and kalvero.tidwel publish for _kalvero:
 * the layout of their version objects and the entries of their capsules. Shared by the module and
 * the siblings' stand-ins. Every entry uses the platform's plain C convention. */
#ifndef KALVERO_SIBLING_CONTRACT_H
#define KALVERO_SIBLING_CONTRACT_H

#include <Python.h>
#include <stdint.h>

#include "host/interop_contract.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The layout of every module's VERSION and _BACKWARD_COMPATIBILITY_THRESHOLD. */
typedef struct ModuleVersionObject {
    PyObject_HEAD
    int32_t major;
    int32_t minor;
    int32_t patch;
    int32_t sub;
    PyObject *text; /* str, the printable form */
} ModuleVersionObject;

#define KALVERO_CAPSULE_COLOR "kalvero.lumbra._C_APITV1_Color"
#define KALVERO_CAPSULE_OBJECT "kalvero.ostrix._C_APIT_Object"
#define KALVERO_CAPSULE_ENUM "kalvero.ostrix._C_APIT_Enum"
#define KALVERO_CAPSULE_TYPE "kalvero.ostrix._C_APIT_Type"
#define KALVERO_CAPSULE_CAST_RESULT "kalvero.tidwel._C_APIF"

/* An 8-byte colour value; its layout belongs to kalvero.lumbra. */
typedef uint64_t ColorValue;

/* Each capsule's pointer is the address of a table of function pointers, indexed as below. */

/* tidwel _C_APIF[0]: the result of a cast method, from the .NET cast code (0: not castable) and
 * the converted object or NULL (borrowed). New reference. */
typedef PyObject *(*CastResultBuilder)(int32_t code, PyObject *value);
/* lumbra _C_APITV1_Color[0]: non-zero when converted into *color; 0 with a Python error set. */
typedef int (*ColorConverter)(PyObject *object, ColorValue *color);
/* lumbra _C_APITV1_Color[1]: a new colour object, or NULL with an error. */
typedef PyObject *(*ColorMaker)(const ColorValue *color);
/* ostrix _C_APIT_Object[2]: non-zero with the handle of the .NET object that object wraps;
 * 0 when it wraps none (no error set: the caller raises its own). */
typedef int (*ObjectConverter)(PyObject *object, clr_handle *handle);
/* ostrix _C_APIT_Enum[1] and _C_APIT_Type[1]: wrap a .NET enumeration value or System.Type,
 * taking over the handle. New reference, or NULL with an error. */
typedef PyObject *(*EnumWrapper)(clr_handle handle);
typedef PyObject *(*TypeWrapper)(clr_handle handle);

#ifdef __cplusplus
}
#endif

#endif
