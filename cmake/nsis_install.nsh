; .dmr files (replays) open with the game.
WriteRegStr HKCR ".dmr" "" "DREDMOLE.Replay"
WriteRegStr HKCR "DREDMOLE.Replay" "" "DREDMOLE replay"
WriteRegStr HKCR "DREDMOLE.Replay\DefaultIcon" "" "$INSTDIR\dredmole.exe,0"
WriteRegStr HKCR "DREDMOLE.Replay\shell\open\command" "" '"$INSTDIR\dredmole.exe" --replay "%1"'
