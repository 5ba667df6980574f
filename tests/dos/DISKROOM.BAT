@ECHO OFF
REM A user's batch job around diskroom: it branches on ERRORLEVEL, highest
REM first, for each exit status diskroom can give, and logs what it decided.
REM run_batch.sh mounts the drives: C: with about 1 MB free (-freesize 1)
REM holding a folder TOOLS.OLD, Q: with up to 3000 MB free, and no R:;
REM DISKROOM.COM is on D: and the log and the output lines go to E:. What each
REM drive has free comes from the emulator itself (FREE.COM), filled in for
REM @C_FREE@, @C_LESS@ (one byte less) and @Q_LESS@.
CALL E:\ROOM.BAT C 1000000 E:\C_ROOM.TXT
CALL E:\ROOM.BAT c @C_FREE@ E:\C_SHORT.TXT
CALL E:\ROOM.BAT C: @C_LESS@ E:\C_COLON.TXT
CALL E:\ROOM.BAT Q @Q_LESS@ E:\Q_BIG.TXT
CALL E:\ROOM.BAT . -1 E:\CURRENT.TXT
CALL E:\ROOM.BAT R 0 E:\R_NONE.TXT
REM Quotes group a word with its blanks and are removed: " @C_FREE@" is
REM @C_FREE@, no more than C: has.
D:\DISKROOM.COM "C" " @C_FREE@" > E:\C_QUOTE.TXT
IF ERRORLEVEL 3 GOTO quoted_failed
IF ERRORLEVEL 2 GOTO quoted_short
:quoted_failed
ECHO quoted: FAIL >> E:\LOG.TXT
GOTO quoted_done
:quoted_short
ECHO quoted: short >> E:\LOG.TXT
:quoted_done
D:\DISKROOM.COM C > E:\C_ALONE.TXT
IF ERRORLEVEL 3 ECHO C alone: usage >> E:\LOG.TXT
CD TOOLS.OLD
CALL E:\ROOM.BAT C 0 E:\C_DOT.TXT
D:\DISKROOM.COM --json C 0 > E:\C_DOT.JSN
CALL E:\ROOM.BAT Q 0 E:\Q_OTHER.TXT
CD \
REM The same checks for a script, as JSON: a drive with room, no drive.
D:\DISKROOM.COM --json C 1000000 > E:\C_ROOM.JSN
IF ERRORLEVEL 1 ECHO json: FAIL >> E:\LOG.TXT
D:\DISKROOM.COM --json R 0 > E:\R_NONE.JSN
D:\DISKROOM.COM /? > E:\HELP.TXT
IF ERRORLEVEL 1 ECHO help: FAIL >> E:\LOG.TXT
D:\DISKROOM.COM --version > E:\VERSION.TXT
IF ERRORLEVEL 1 ECHO version: FAIL >> E:\LOG.TXT
ECHO done >> E:\LOG.TXT
