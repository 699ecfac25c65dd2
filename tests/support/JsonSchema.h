#pragma once

// A validator for the subset of JSON Schema that the program's documented formats use: type (object,
// array, string, integer, number, boolean), required, properties, additionalProperties false, items and
// enum. Returns the violations, each with the path where it was found; empty means valid.

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <cmath>

namespace vexa::test {

inline QStringList validateJson(const QJsonValue& value, const QJsonObject& schema,
                                const QString& path = QStringLiteral("$"))
{
    QStringList errors;
    const QString type = schema.value("type").toString();
    bool typeOk = true;
    if (type == "object")
        typeOk = value.isObject();
    else if (type == "array")
        typeOk = value.isArray();
    else if (type == "string")
        typeOk = value.isString();
    else if (type == "boolean")
        typeOk = value.isBool();
    else if (type == "number")
        typeOk = value.isDouble();
    else if (type == "integer")
        typeOk = value.isDouble() && std::floor(value.toDouble()) == value.toDouble();
    if (!typeOk)
        return {path + ": not of type " + type};
    if (schema.contains("enum") && !schema.value("enum").toArray().contains(value))
        errors << path + ": not one of the listed values";
    if (value.isObject()) {
        const QJsonObject o = value.toObject();
        const QJsonObject properties = schema.value("properties").toObject();
        for (const QJsonValue& r : schema.value("required").toArray()) {
            if (!o.contains(r.toString()))
                errors << path + ": lacks " + r.toString();
        }
        for (auto it = o.begin(); it != o.end(); ++it) {
            if (properties.contains(it.key()))
                errors << validateJson(it.value(), properties.value(it.key()).toObject(),
                                       path + "." + it.key());
            else if (schema.value("additionalProperties") == QJsonValue(false))
                errors << path + ": unexpected " + it.key();
        }
    }
    if (value.isArray() && schema.contains("items")) {
        const QJsonArray a = value.toArray();
        for (qsizetype i = 0; i < a.size(); ++i)
            errors << validateJson(a.at(i), schema.value("items").toObject(),
                                   path + QStringLiteral("[%1]").arg(i));
    }
    return errors;
}

// The first ```json block of a Markdown file, as a schema object; empty when there is none.
inline QJsonObject schemaFromMarkdown(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    static const QRegularExpression block(QStringLiteral("```json\\n(.*?)\\n```"),
                                          QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch m = block.match(QString::fromUtf8(f.readAll()));
    return m.hasMatch() ? QJsonDocument::fromJson(m.captured(1).toUtf8()).object() : QJsonObject();
}

} // namespace vexa::test
