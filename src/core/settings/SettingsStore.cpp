#include "core/settings/SettingsStore.h"

#include "core/files/CapturesFolder.h"
#include "core/logging/Log.h"
#include "core/persistence/DataFileReader.h"
#include "core/settings/SettingsCoder.h"

#include <QFile>
#include <QFileInfo>

#include <cstring>

namespace velto {

namespace {

const QString kKeptForSession =
    QStringLiteral(" As alterações não serão salvas nesta sessão para não sobrescrever o arquivo.");

QString joined(const std::vector<QString>& keys) {
    QStringList list(keys.begin(), keys.end());
    return list.join(QStringLiteral(", "));
}

}  // namespace

QString SettingsStore::description(ImportError error) {
    switch (error) {
    case ImportError::unreadable: return QStringLiteral("O arquivo não contém configurações válidas do Velto Deck.");
    }
    return {};
}

QString SettingsStore::description(const ImportFailure& failure) {
    if (const auto* read = std::get_if<FileError>(&failure)) return read->description;
    if (const auto* refused = std::get_if<RefusedFile>(&failure)) return refused->description();
    return description(std::get<ImportError>(failure));
}

SettingsStore::SettingsStore(QString filePath, double saveDelay, Clock& clock, QObject* parent)
    : QObject(parent), m_filePath(std::move(filePath)), m_save(clock, saveDelay, [this] { flush(); }) {
    load(clock);
}

SettingsStore::~SettingsStore() = default;

void SettingsStore::load(Clock& clock) {
    auto bytes = DataFileReader::read(m_filePath);
    if (!bytes) {
        if (DataFileReader::isMissing(bytes.error())) return;
        const StorageError& error = bytes.error();
        Log::error(Log::settings(), QStringLiteral("Falha ao ler configurações: %1").arg(error.description()));
        // The file stays where it is, and nothing may replace it while its content is unknown.
        m_savingEnabled = false;
        QString reason;
        if (const auto* refused = error.as<RefusedFile>())
            reason = refused->description();
        else if (const auto* file = error.as<FileError>())
            reason = QStringLiteral("%1: %2.").arg(QFileInfo(m_filePath).fileName(),
                                                   file->code ? QString::fromLocal8Bit(std::strerror(file->code))
                                                              : file->description);
        m_loadIssue = QStringLiteral("Não foi possível ler as configurações salvas. ") + reason + kKeptForSession;
        return;
    }

    auto result = SettingsCoder::decode(*bytes);
    if (result.wasUnreadable) {
        const auto aside = AtomicFile::quarantine(m_filePath, clock.now());
        Log::error(Log::settings(), QStringLiteral("Configurações ilegíveis; arquivo isolado e padrões restaurados."));
        QString notice = QStringLiteral("As configurações salvas estavam corrompidas e foram restauradas para o padrão.");
        if (aside) {
            notice += QStringLiteral(" Cópia preservada em ") + QFileInfo(*aside).fileName() + QStringLiteral(".");
        } else {
            // Not set aside: it must not be overwritten either.
            m_savingEnabled = false;
            notice += kKeptForSession;
        }
        m_loadIssue = notice;
        m_settings = std::move(result.settings);
        return;
    }

    if (!result.discardedKeys.empty()) {
        Log::notice(Log::settings(), QStringLiteral("Campos inválidos descartados: %1").arg(joined(result.discardedKeys)));
        m_loadIssue = QStringLiteral("Algumas preferências inválidas foram restauradas para o padrão.");
    }
    m_settings = std::move(result.settings);
}

void SettingsStore::update(const std::function<void(AppSettings&)>& change) {
    AppSettings copy = m_settings;
    change(copy);
    apply(std::move(copy));
}

void SettingsStore::replace(const AppSettings& settings) { apply(settings); }

void SettingsStore::resetToDefaults() {
    AppSettings defaults;
    defaults.hasCompletedOnboarding = m_settings.hasCompletedOnboarding;
    apply(std::move(defaults));
}

QUuid SettingsStore::observe(Observer handler) {
    const QUuid token = QUuid::createUuid();
    m_observers.emplace(token, std::move(handler));
    return token;
}

void SettingsStore::removeObserver(const QUuid& token) { m_observers.erase(token); }

void SettingsStore::apply(AppSettings next) {
    if (next == m_settings) return;
    const AppSettings oldSettings = std::exchange(m_settings, std::move(next));
    const AppSettings newSettings = m_settings;
    Q_EMIT settingsChanged();

    // A handler may change the settings again or (un)register handlers: walk a snapshot of the
    // tokens and skip any removed meanwhile.
    std::vector<QUuid> tokens;
    tokens.reserve(m_observers.size());
    for (const auto& [token, handler] : m_observers) tokens.push_back(token);
    for (const auto& token : tokens) {
        auto it = m_observers.find(token);
        if (it == m_observers.end()) continue;
        Observer handler = it->second;
        handler(oldSettings, newSettings);
    }
    m_save.trigger();
}

void SettingsStore::flush() {
    m_save.cancel();
    if (!m_savingEnabled) return;
    if (auto written = AtomicFile::write(SettingsCoder::encode(m_settings), m_filePath); !written)
        Log::error(Log::settings(), QStringLiteral("Falha ao salvar configurações: %1").arg(written.error().description));
}

std::expected<void, FileError> SettingsStore::exportTo(const QString& path) const { return exportTo(m_settings, path); }

std::expected<void, FileError> SettingsStore::exportTo(const AppSettings& settings, const QString& path) {
    return AtomicFile::write(SettingsCoder::encode(settings), path, AtomicFile::Access::userDocument);
}

std::expected<std::vector<QString>, SettingsStore::ImportFailure> SettingsStore::importSettings(const QString& path) {
    auto read = readImport(path);
    if (!read) return std::unexpected(read.error());
    return applyImport(std::move(*read));
}

std::expected<SettingsStore::ImportedFile, SettingsStore::ImportFailure> SettingsStore::readImport(const QString& path) {
    // The user's pick goes through the same reader: a pipe or a huge file cannot hang the window.
    auto bytes = DataFileReader::read(path);
    if (!bytes) {
        if (const auto* refused = bytes.error().as<RefusedFile>()) return std::unexpected(ImportFailure{*refused});
        if (const auto* file = bytes.error().as<FileError>()) return std::unexpected(ImportFailure{*file});
        return std::unexpected(ImportFailure{FileError{bytes.error().description(), 0, path}});
    }
    auto result = SettingsCoder::decode(*bytes);
    if (result.wasUnreadable) return std::unexpected(ImportFailure{ImportError::unreadable});
    ImportedFile file{std::move(result.settings), std::move(result.discardedKeys), std::nullopt};
    // Screenshots are the user's own: a file from elsewhere may not send them where others write.
    const QString& folder = file.settings.capturesFolderPath;
    if (const auto refused = CapturesFolder::refusal(folder))
        file.refusedCapturesFolder = CapturesFolder::refusalText(folder, *refused);
    return file;
}

std::vector<QString> SettingsStore::applyImport(ImportedFile file) {
    file.settings.hasCompletedOnboarding = m_settings.hasCompletedOnboarding;
    if (file.refusedCapturesFolder) file.settings.capturesFolderPath = m_settings.capturesFolderPath;
    apply(std::move(file.settings));
    return std::move(file.discardedKeys);
}

}  // namespace velto
