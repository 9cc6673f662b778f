#pragma once
// Field lists for plain records. A record names its members once with WISP_FIELDS and
// every mapper (JSON, record files, the automation dump) walks them through visit():
//
//     struct UnlockModuleDetails {
//         std::string success;
//         std::string error;
//         WISP_FIELDS(success, error)
//     };
//
// A derived record lists its base first: WISP_FIELDS_DERIVED(Response, data).
// The visitor is called as v("name", member) for each member, in declaration order.

#define WISP_PP_PARENS ()
#define WISP_PP_EXPAND(...) WISP_PP_EXPAND4(WISP_PP_EXPAND4(WISP_PP_EXPAND4(WISP_PP_EXPAND4(__VA_ARGS__))))
#define WISP_PP_EXPAND4(...) WISP_PP_EXPAND3(WISP_PP_EXPAND3(WISP_PP_EXPAND3(WISP_PP_EXPAND3(__VA_ARGS__))))
#define WISP_PP_EXPAND3(...) WISP_PP_EXPAND2(WISP_PP_EXPAND2(WISP_PP_EXPAND2(WISP_PP_EXPAND2(__VA_ARGS__))))
#define WISP_PP_EXPAND2(...) WISP_PP_EXPAND1(WISP_PP_EXPAND1(WISP_PP_EXPAND1(WISP_PP_EXPAND1(__VA_ARGS__))))
#define WISP_PP_EXPAND1(...) __VA_ARGS__
#define WISP_PP_FOR_EACH(macro, ...) \
    __VA_OPT__(WISP_PP_EXPAND(WISP_PP_FOR_EACH_HELPER(macro, __VA_ARGS__)))
#define WISP_PP_FOR_EACH_HELPER(macro, a1, ...) \
    macro(a1) __VA_OPT__(WISP_PP_FOR_EACH_AGAIN WISP_PP_PARENS(macro, __VA_ARGS__))
#define WISP_PP_FOR_EACH_AGAIN() WISP_PP_FOR_EACH_HELPER

#define WISP_PP_VISIT_FIELD(f) wisp_visitor_(#f, f);

#define WISP_FIELDS(...)                                           \
    template <class WispVisitor>                                   \
    void visit(WispVisitor& wisp_visitor_) {                       \
        WISP_PP_FOR_EACH(WISP_PP_VISIT_FIELD, __VA_ARGS__)         \
    }                                                              \
    template <class WispVisitor>                                   \
    void visit(WispVisitor& wisp_visitor_) const {                 \
        WISP_PP_FOR_EACH(WISP_PP_VISIT_FIELD, __VA_ARGS__)         \
    }

#define WISP_FIELDS_DERIVED(Base, ...)                             \
    template <class WispVisitor>                                   \
    void visit(WispVisitor& wisp_visitor_) {                       \
        Base::visit(wisp_visitor_);                                \
        WISP_PP_FOR_EACH(WISP_PP_VISIT_FIELD, __VA_ARGS__)         \
    }                                                              \
    template <class WispVisitor>                                   \
    void visit(WispVisitor& wisp_visitor_) const {                 \
        Base::visit(wisp_visitor_);                                \
        WISP_PP_FOR_EACH(WISP_PP_VISIT_FIELD, __VA_ARGS__)         \
    }

namespace engine::data {

struct FieldProbe {
    template <class T>
    void operator()(const char*, T&) {}
};

template <class T>
concept Record = requires(T& t, FieldProbe& p) { t.visit(p); };

}  // namespace engine::data
