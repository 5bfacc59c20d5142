// Every stored input of fuzz/corpus/<target>/ (seeds and the crashes the fuzzers found)
// goes through its target's entry function: a crash once found stays found.
#include "entries.h"
#include "support/testenv.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

QString corpusDir() { return parlo::test::sourceDir() + QStringLiteral("/fuzz/corpus"); }

TEST(FuzzCorpusReplay, EveryStoredInputOfEveryTargetRunsClean)
{
    const QStringList targets = parlo::fuzz::Targets();
    const QDir corpus(corpusDir());
    ASSERT_TRUE(corpus.exists()) << corpusDir().toStdString();
    // Each folder is a target's: a folder named after no target is a mistake.
    for (const QString& folder : corpus.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        EXPECT_TRUE(targets.contains(folder)) << folder.toStdString();
    int replayed = 0;
    for (const QString& target : targets) {
        const QDir dir(corpus.filePath(target));
        const QStringList files = dir.entryList(QDir::Files);
        EXPECT_FALSE(files.isEmpty()) << "no seed for " << target.toStdString();
        for (const QString& name : files) {
            QFile file(dir.filePath(name));
            ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
            const QByteArray data = file.readAll();
            EXPECT_NO_THROW(parlo::fuzz::Run(target, data)) << target.toStdString() << "/" << name.toStdString();
            ++replayed;
        }
    }
    EXPECT_GT(replayed, 0);
}

TEST(FuzzCorpusReplay, UnknownTargetIsRefused)
{
    EXPECT_THROW(parlo::fuzz::Run(QStringLiteral("nope"), QByteArray()), std::invalid_argument);
}

} // namespace
