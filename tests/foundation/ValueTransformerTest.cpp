/*
 * Checks value transformers on literal inputs, then the registry that holds them by name, and last
 * the bindings that pass a value through a registered transformer into a property of a target
 * object. A transformer has to be registered before a binding can name it.
 */
#include "foundation/QNBinding.h"
#include "foundation/text/QNFontAttributes.h"
#include "foundation/QNValueTransformer.h"
#include "platform/Assertion.h"

#include <QColor>
#include <cmath>
#include <gtest/gtest.h>

namespace valuetransformertest {

// U+02DA, the ring above, not the degree sign U+00B0; the two look alike but do not compare equal.
const QString ring = QString(QChar(0x02DA));

struct Case
{
    std::shared_ptr<QNValueTransformer> transformer;
    QVariant input;
    QVariant expected;
};

// Target object for the bindings, reached through Qt's property system. The setter moc generates
// for value emits valueChanged itself, and only when the new value differs from the old. child
// lets a dotted path lead on to a second object.
class Model : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QVariant value MEMBER value NOTIFY valueChanged)
    Q_PROPERTY(QObject *child MEMBER child)

public:
    QVariant value;
    QObject *child = nullptr;
    int writes = 0;

Q_SIGNALS:
    void valueChanged();
};

} // namespace valuetransformertest

using namespace valuetransformertest;

TEST(ValueTransformerTest, NumberAngleAndPercentTexts)
{
    const auto number = std::make_shared<QNNumberTransformer>();
    const auto oneDecimal = std::make_shared<QNNumberFloatTransformer>();
    const auto angle = std::make_shared<QNNumberAngleTransformer>();
    const auto radians = std::make_shared<QNNumberRadToAngleTransformer>();
    const auto percent = std::make_shared<QNPercentTransformer>();
    // Halves round away from zero, so 2.5 gives 3 and -2.5 gives -3, while angles are cut towards
    // zero: 45.9 gives 45. Percentages show two decimals unless the value is whole, and a text is
    // not converted, so "7" gives 0%.
    const Case cases[] = {
        { number, 2.5, QStringLiteral("3") },
        { number, -2.5, QStringLiteral("-3") },
        { number, 2.49, QStringLiteral("2") },
        { oneDecimal, 3.14159, QStringLiteral("3.1") },
        { angle, 45.9, QString(QStringLiteral("45") + ring) },
        { angle, -45.9, QString(QStringLiteral("-45") + ring) },
        { radians, M_PI / 4, QString(QStringLiteral("45") + ring) },
        { percent, 42, QStringLiteral("42%") },
        { percent, 12.5, QStringLiteral("12.50%") },
        { percent, QStringLiteral("7"), QStringLiteral("0%") },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.input.toString().toStdString());
        EXPECT_EQ(c.transformer->transformedValue(c.input), c.expected);
    }
}

TEST(ValueTransformerTest, ReverseTransformations)
{
    QNPercentTransformer percent;
    // The percent sign is optional and a fraction comes back as a double. A text without a number
    // gives 0, and so does input that is no text, here 5.0.
    EXPECT_EQ(percent.reverseTransformedValue(QStringLiteral("42%")), QVariant::fromValue(42LL));
    EXPECT_EQ(percent.reverseTransformedValue(QStringLiteral("12.5")).typeId(), QMetaType::Double);
    EXPECT_EQ(percent.reverseTransformedValue(QStringLiteral("12.5")).toDouble(), 12.5);
    EXPECT_EQ(percent.reverseTransformedValue(QStringLiteral("abc")), QVariant::fromValue(0LL));
    EXPECT_EQ(percent.reverseTransformedValue(5.0), QVariant::fromValue(0));

    QNCircularSliderAngleTransformer circular;
    // Degrees run backwards here: a quarter turn is -90, a half turn -180, and 0 becomes the full
    // -360. The reverse wraps, so 400 is taken as 40 degrees.
    EXPECT_FLOAT_EQ(circular.transformedValue(0.0).toFloat(), -360);
    EXPECT_FLOAT_EQ(circular.transformedValue(M_PI / 2).toFloat(), -90);
    EXPECT_FLOAT_EQ(circular.transformedValue(M_PI).toFloat(), -180);
    EXPECT_FLOAT_EQ(circular.reverseTransformedValue(-360).toFloat(), 0);
    EXPECT_FLOAT_EQ(circular.reverseTransformedValue(-90).toFloat(), float(M_PI / 2));
    EXPECT_FLOAT_EQ(circular.reverseTransformedValue(400).toFloat(), float(40 * M_PI / 180));
}

TEST(ValueTransformerTest, ColourAndFontTexts)
{
    QNColorToStringTransformer colour;
    // Forward goes from text to colour and reverse from colour to text; an invalid input becomes
    // black.
    EXPECT_EQ(colour.transformedValue(QVariant()).value<QColor>(), QColor(Qt::black));
    EXPECT_EQ(
        colour.transformedValue(QStringLiteral("#00FF00")).value<QColor>(), QColor(Qt::green));
    EXPECT_EQ(colour.reverseTransformedValue(QColor(Qt::red)), QStringLiteral("#FF0000"));

    QNFontAttributesToStringTransformer font;
    const QVariantMap attributes { { QNFontAttributes::nameKey(),
                                       QStringLiteral("Helvetica-Bold") },
        { QNFontAttributes::sizeKey(), 18 } };
    EXPECT_EQ(font.transformedValue(attributes), QStringLiteral("Helvetica Bold - 18"));
    EXPECT_FALSE(font.allowsReverseTransformation());
}

TEST(ValueTransformerTest, RegistryKeepsTheFirstRegistration)
{
    const QString name = QStringLiteral("QNPercentTransformer");
    QNValueTransformer::registerIfAbsent<QNPercentTransformer>(name);
    const auto first = QNValueTransformer::valueTransformerForName(name);
    ASSERT_NE(first, nullptr);
    // A second registration under a taken name keeps the first object, so pointers handed out
    // earlier still match.
    QNValueTransformer::registerIfAbsent<QNPercentTransformer>(name);
    EXPECT_EQ(QNValueTransformer::valueTransformerForName(name), first);
    // Setting null removes the entry, so this test leaves none behind under that name.
    QNValueTransformer::setValueTransformerForName(nullptr, name);
    EXPECT_EQ(QNValueTransformer::valueTransformerForName(name), nullptr);
}

TEST(BindingTest, PropagateWritesOnlyChangedValuesThroughTheTransformer)
{
    Model model;
    int writes = 0;
    QObject::connect(&model, &Model::valueChanged, [&] { ++writes; });
    QNBindings bindings;
    // Nothing is bound yet, so the value has no target and the call just returns.
    bindings.propagateValue(1, QStringLiteral("value"));

    QNValueTransformer::registerIfAbsent<QNColorToStringTransformer>(
        QStringLiteral("QNColorToStringTransformer"));
    bindings.bind(QStringLiteral("value"), &model, QStringLiteral("value"),
        QStringLiteral("QNColorToStringTransformer"));
    // Propagation uses the reverse transformation, colour to text. Sending the same colour again
    // yields an equal text and no further signal.
    bindings.propagateValue(QColor(Qt::red), QStringLiteral("value"));
    EXPECT_EQ(model.value, QStringLiteral("#FF0000"));
    EXPECT_EQ(writes, 1);
    bindings.propagateValue(QColor(Qt::red), QStringLiteral("value"));
    EXPECT_EQ(writes, 1);

    Model child;
    model.child = &child;
    // The path leads through the model's child property to the child's value. No transformer is
    // named, so 5 arrives unchanged.
    bindings.bind(QStringLiteral("value"), &model, QStringLiteral("child.value"));
    bindings.propagateValue(5, QStringLiteral("value"));
    EXPECT_EQ(child.value, 5);

    EXPECT_THROW(bindings.propagateValue(1, QString()), platform::InternalInconsistency);
}

#include "ValueTransformerTest.moc"
