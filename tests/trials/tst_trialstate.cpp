/*
 * Builds a test program that checks nothing and makes no application object.
 */
#include <QTest>

class Placeholder : public QObject
{
    Q_OBJECT
};

QTEST_APPLESS_MAIN(Placeholder)
#include "tst_trialstate.moc"
