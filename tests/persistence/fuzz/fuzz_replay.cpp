// Runs every file of the given folders through the fuzz target once; a crash
// or a sanitizer report fails the run.
#include <QByteArray>
#include <QDir>
#include <QFile>

#include <cstdint>
#include <cstdio>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv);
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size);
extern bool fuzz_last_input_valid;

// Inputs of a corpus that must be taken (saved projects, settings files and
// other documents that read) are named "project_*", "small_*" or "good_*";
// the others may be refused.

int main(int argc, char** argv) {
    LLVMFuzzerInitialize(&argc, &argv);
    int count = 0;
    for (int i = 1; i < argc; ++i) {
        const QDir dir(QString::fromLocal8Bit(argv[i]));
        for (const QString& name : dir.entryList(QDir::Files, QDir::Name)) {
            QFile file(dir.filePath(name));
            if (!file.open(QIODevice::ReadOnly)) return 2;
            const QByteArray bytes = file.readAll();
            LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.constData()), std::size_t(bytes.size()));
            ++count;
            const bool must_read = name.startsWith(QStringLiteral("project_")) ||
                                   name.startsWith(QStringLiteral("small_")) ||
                                   name.startsWith(QStringLiteral("good_"));
            if (must_read && !fuzz_last_input_valid) {
                std::printf("%s was refused\n", qPrintable(name));
                return 1;
            }
        }
    }
    std::printf("%d inputs read\n", count);
    return count > 0 ? 0 : 1;
}
