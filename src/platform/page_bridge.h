#pragma once

#include <QByteArray>
#include <QString>

// The web page that hosts the web build: the program sets script globals of the page
// through it. Outside the web build there is no page.
class PageBridge {
public:
    virtual ~PageBridge() = default;

    // True only in the web build, inside its page.
    [[nodiscard]] virtual bool present() const = 0;
    // Makes the page assign the JSON value to its global `name`.
    virtual void set_global_json(const QString& name, const QByteArray& json) = 0;

    // The process-wide bridge: none (a desktop build) unless one was installed.
    static PageBridge& instance();
    // Installs a bridge (null goes back to none); the caller keeps it alive.
    static void install(PageBridge* bridge);
};

// The desktop's: no page, nothing to set.
class NoPage final : public PageBridge {
public:
    [[nodiscard]] bool present() const override { return false; }
    void set_global_json(const QString&, const QByteArray&) override {}
};
