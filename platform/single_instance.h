// The test whether another instance of a program runs, for the programs that
// allow one copy only. A per-user lock per program name, held for the life of
// the object; the kernel drops it when the process ends in any way, so a crash
// or a kill leaves nothing stale behind.
//
//     int main(int argc, char* argv[]) {
//         halvorn::platform::SingleInstance instance(QStringLiteral("larkspur"));
//         if (instance.anotherInstanceRunning())
//             return 0; // before the instrument is touched, no window, no message
//         ...
//     }
#pragma once

#include <QString>
#include <memory>

namespace halvorn::platform {

class FileLock;

class SingleInstance {
public:
    explicit SingleInstance(const QString& programName);
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // True when another live process (or another object in this one) holds
    // the lock of the same program name. When the lock cannot be checked at
    // all (no runtime folder), the program is let run.
    bool anotherInstanceRunning() const { return anotherRunning_; }

private:
    std::unique_ptr<FileLock> lock_;
    bool anotherRunning_ = false;
};

} // namespace halvorn::platform
