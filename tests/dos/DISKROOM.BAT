@ECHO OFF
REM A user's batch job around diskroom: it branches on ERRORLEVEL, highest
REM first, for each exit status diskroom can give, and logs what it decided.
REM run_batch.sh mounts the drives: C: with 1 MB free (-freesize 1) holding a
REM folder TOOLS.OLD, Q: with 3000 MB free, and no R:; DISKROOM.COM is on D:
REM and the log and the output lines go to E:.
CALL E:\ROOM.BAT C 1000000 E:\C_ROOM.TXT
CALL E:\ROOM.BAT c 1040384 E:\C_SHORT.TXT
CALL E:\ROOM.BAT C: 1040383 E:\C_COLON.TXT
CALL E:\ROOM.BAT Q 3000000000 E:\Q_BIG.TXT
CALL E:\ROOM.BAT . -1 E:\CURRENT.TXT
CALL E:\ROOM.BAT R 0 E:\R_NONE.TXT
REM Quotes group a word with its blanks and are removed: " 1040384" is
REM 1040384, no more than C: has.
D:\DISKROOM.COM "C" " 1040384" > E:\C_QUOTE.TXT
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
CALL E:\ROOM.BAT Q 0 E:\Q_OTHER.TXT
CD \
D:\DISKROOM.COM /? > E:\HELP.TXT
IF ERRORLEVEL 1 ECHO help: FAIL >> E:\LOG.TXT
D:\DISKROOM.COM --version > E:\VERSION.TXT
IF ERRORLEVEL 1 ECHO version: FAIL >> E:\LOG.TXT
ECHO done >> E:\LOG.TXT
