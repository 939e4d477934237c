// Runs a fuzz target over files, as libFuzzer runs one input, without libFuzzer: the
// committed corpus (each fault found kept among it) in every test tree.
//   <target> PATH...   each file, or every file under each folder
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <cstdio>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv);
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

int main(int argc, char** argv) {
    QStringList paths;
    for (int i = 1; i < argc; ++i) paths << QString::fromLocal8Bit(argv[i]);
    int fuzz_argc = 1;
    LLVMFuzzerInitialize(&fuzz_argc, &argv);
    QStringList files;
    for (const QString& path : paths) {
        if (!QFileInfo(path).isDir()) {
            files << path;
            continue;
        }
        QDirIterator it(path, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) files << it.next();
    }
    files.sort();
    if (files.isEmpty()) {
        std::fprintf(stderr, "no inputs under %s\n", qPrintable(paths.join(u' ')));
        return 1;
    }
    for (const QString& name : files) {
        QFile f(name);
        if (!f.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "cannot read %s\n", qPrintable(name));
            return 1;
        }
        const QByteArray bytes = f.readAll();
        std::printf("%s (%lld bytes)\n", qPrintable(name), qlonglong(bytes.size()));
        std::fflush(stdout);
        LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                               std::size_t(bytes.size()));
    }
    std::printf("%lld inputs ran\n", qlonglong(files.size()));
    return 0;
}
