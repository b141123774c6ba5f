; Installer of the Windows client (Inno Setup 6). Not built on the project's Linux machines: see
; README.md beside this file for the steps that come before it (build, windeployqt, the WireGuard
; and com0com files).
;
;   iscc /DDeployDir=..\..\build\windows-mingw\deploy velmora.iss

#ifndef DeployDir
  #define DeployDir "..\..\build\windows-mingw\deploy"
#endif
#define AppVersion "1.3.50+63"

[Setup]
AppId={{5B0C6C8E-2F4A-4E0B-9C61-6E0E8F7A1D33}
AppName=velmora
AppVersion={#AppVersion}
AppPublisher=velmora
DefaultDirName={autopf}\Velmora
DefaultGroupName=velmora
ArchitecturesAllowed=x64
ArchitecturesInstallIn64BitMode=x64
PrivilegesRequired=admin
MinVersion=10.0
OutputBaseFilename=velmora-setup-{#AppVersion}
SetupIconFile=velmora.ico
UninstallDisplayIcon={app}\velmora.exe
Compression=lzma2
SolidCompression=yes

[Languages]
Name: "chinesesimplified"; MessagesFile: "compiler:Languages\ChineseSimplified.isl"
Name: "english"; MessagesFile: "compiler:Default.isl"
Name: "korean"; MessagesFile: "compiler:Languages\Korean.isl"

[Files]
; velmora.exe, velmora_app.dll, velmora-cli.exe, pairctl.exe and what windeployqt put beside them,
; with tunnel.dll, wireguard.dll (WireGuard's embeddable service) and com0com's setup.dll.
Source: "{#DeployDir}\*"; DestDir: "{app}"; Flags: ignoreversion recursesubdirs

[Icons]
Name: "{group}\velmora"; Filename: "{app}\velmora.exe"
Name: "{autodesktop}\velmora"; Filename: "{app}\velmora.exe"; Tasks: desktopicon

[Tasks]
Name: "desktopicon"; Description: "{cm:CreateDesktopIcon}"; GroupDescription: "{cm:AdditionalIcons}"

[Run]
Filename: "{app}\velmora.exe"; Description: "{cm:LaunchProgram,velmora}"; Flags: nowait postinstall skipifsilent

[UninstallRun]
; The tunnel's service goes with the program: stopped, then deleted.
Filename: "{sys}\sc.exe"; Parameters: "stop VelmoraTunnel"; Flags: runhidden; RunOnceId: "StopTunnel"
Filename: "{sys}\sc.exe"; Parameters: "delete VelmoraTunnel"; Flags: runhidden; RunOnceId: "DeleteTunnel"
