// The exported functions of the stand-in library, one per row of the function
// table that names this library file. Each sends its name and arguments to the
// manager and returns the manager's answer; without an answer it returns 0.
#include "instrument/colctl32/manager_connection.h"
#include "link/colctl_functions.h"

#include <cmath>
#include <concepts>
#include <cstring>

namespace {

using halvorn::instrument::ManagerConnection;
namespace wire = halvorn::instrument::wire;

constexpr size_t PresetCursorBytes =
    sizeof(PresetCursorRecord) * static_cast<size_t>(halvorn::link::PresetCursorCount);

// Holds one library call from its arguments to its answer: add() collects them in order, then
// finish() sends the request and turns the reply into the function's return type.
class Call {
public:
    explicit Call(const char* name) { request_.name = name; }

    // The comma fold runs put() from left to right, so the arguments travel in parameter order;
    // the manager checks them position by position.
    template <class... Args> void add(Args... args) { (put(args), ...); }

    template <class R> R finish() {
        const auto reply = ManagerConnection::instance().call(request_);
        if (!reply || reply->status != wire::Status::Answered)
            return R{};
        // The caller's records are written only when the answer has exactly their size; any other
        // size leaves them as they were.
        if (cursors_ && reply->extra.size() == PresetCursorBytes)
            std::memcpy(cursors_, reply->extra.data(), PresetCursorBytes);
        const wire::Value& v = reply->result;
        // A real result for an integer function is rounded, halves away from zero: 2.5 becomes 3,
        // where a plain cast would give 2.
        if constexpr (std::floating_point<R>)
            return static_cast<R>(v.number());
        else
            return static_cast<R>(v.isReal() ? std::llround(v.d) : v.i);
    }

private:
    template <std::integral T> void put(T v) {
        request_.args.push_back(wire::Value::integer(static_cast<int64_t>(v)));
    }
    void put(float v) { request_.args.push_back(wire::Value::single(v)); }
    void put(double v) { request_.args.push_back(wire::Value::real(v)); }
    // Only the size of the buffer is sent, never its contents, and 0 for a null pointer. The
    // pointer itself stays here for finish(), so it must have room for PresetCursorCount records.
    void put(PresetCursorRecord* records) {
        cursors_ = records;
        request_.args.push_back(wire::Value::buffer(records ? PresetCursorBytes : 0));
    }

    wire::Request request_;
    PresetCursorRecord* cursors_ = nullptr;
};

} // namespace

// The table gives params and args with their parentheses, so "call.add args" becomes an ordinary
// call. The catch-all keeps exceptions, such as a failed allocation, from crossing the C interface
// into the program.
#define HALVORN_EXPORT(ret, name, params, args)                                                    \
    extern "C" __attribute__((visibility("default"))) ret name params {                            \
        try {                                                                                      \
            Call call(#name);                                                                      \
            call.add args;                                                                         \
            return call.finish<ret>();                                                             \
        } catch (...) {                                                                            \
            return ret{};                                                                          \
        }                                                                                          \
    }

// Each library file exports only the functions the table binds from it.
#if defined(HALVORN_COLCTL_FILE_Colctl32)
#define HALVORN_FILE_Colctl32(...) HALVORN_EXPORT(__VA_ARGS__)
#define HALVORN_FILE_Colctl(...)
#elif defined(HALVORN_COLCTL_FILE_Colctl)
#define HALVORN_FILE_Colctl32(...)
#define HALVORN_FILE_Colctl(...) HALVORN_EXPORT(__VA_ARGS__)
#else
#error "define HALVORN_COLCTL_FILE_Colctl32 or HALVORN_COLCTL_FILE_Colctl"
#endif

// Pasting the row's file name onto the prefix picks one of the two macros above; the empty one
// drops the row.
#define HALVORN_BY_FILE(file, ret, name, params, args) HALVORN_FILE_##file(ret, name, params, args)
HALVORN_COLCTL_FUNCTIONS(HALVORN_BY_FILE)
