/*
 * Reads the editor's path from the application's profile, shows a message when it is empty or
 * names nothing that exists, and otherwise starts the editor detached, so that it can outlive the
 * workbench.
 */
#include "workbench/shell/Zam_TextEditor.h"

#include <QProcess>
#include <QStringList>
#include <filesystem>

#include "platform/profile/Profile.h"
#include "platform/usermsg/UserMessages.h"
#include "workbench/shell/Zam_CApp.h"

namespace zam_frame {

bool OpenInTextEditor(const std::string& file, int line) {
    CZamApp* app = Zam_GetApp();
    const std::string profile = app ? app->GetProfileFile() : std::string();
    const std::string editor =
        profile.empty() ? std::string() : plat::profile::GetString(profile, "Tools", "TextEditor", "");
    // The value is tested as a path, not looked up on PATH: a bare command name passes only if
    // such a file exists in the current folder.
    if (editor.empty() || !std::filesystem::exists(editor)) {
        plat::usermsg::MessageBox(
            "No text editor is set up to show the program's source (key \"TextEditor\" of "
            "section \"Tools\" in \"Zam.ini\").",
            "Velmora", plat::usermsg::MB_OK | plat::usermsg::MB_ICONEXCLAMATION);
        return false;
    }
    // Each argument is passed as it stands, never through a shell.
    QStringList arguments;
    if (line > 0) arguments << QStringLiteral("+%1").arg(line);
    arguments << QString::fromStdString(file);
    return QProcess::startDetached(QString::fromStdString(editor), arguments);
}

}  // namespace zam_frame
