; What nsis_install.nsh wrote.
DeleteRegKey HKCR "DREDMOLE.Replay"
DeleteRegKey HKCR ".dmr"
