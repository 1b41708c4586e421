#include "AppFixture.h"

#include "app/core/AppRoutes.h"
#include "app/core/AppTheme.h"
#include "app/core/SessionSeam.h"

using namespace ovantu;

class AppRootTest : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { setTokenDecipher({}); }

    void screenshot()
    {
        AppFixture app;
        QVERIFY(app.start());
        QVERIFY(app.settle());
        QVERIFY(app.saveScreenshot("/tmp/appframe-root-light.png"));
    }
};

QTEST_MAIN(AppRootTest)
#include "app_root_test.moc"
