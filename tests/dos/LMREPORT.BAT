@ECHO OFF
REM A user's batch job around lmreport: the report of a module goes to a file
REM and the copies of the banner and the error line to the error stream, which
REM DOSRUN.COM puts in a file (DOSBox's shell redirects no standard error).
REM run_batch.sh puts PAYROLL.LM on C:, LMREPORT.COM and DOSRUN.COM on D:,
REM and the files and the log on E:.
D:\DOSRUN.COM F E:\GOOD\ERR.TXT D:\LMREPORT.COM PAYROLL d s
IF ERRORLEVEL 1 ECHO report: FAIL status not 0 >> E:\LOG.TXT
IF NOT ERRORLEVEL 1 ECHO report: complete >> E:\LOG.TXT
D:\DOSRUN.COM F E:\MISSING\ERR.TXT D:\LMREPORT.COM NOSUCH "~A TAG"
IF ERRORLEVEL 20 GOTO missing_failed
IF NOT ERRORLEVEL 19 GOTO missing_failed
ECHO missing: 19 >> E:\LOG.TXT
GOTO missing_done
:missing_failed
ECHO missing: FAIL status not 19 >> E:\LOG.TXT
:missing_done
D:\DOSRUN.COM N E:\NUL\ERR.TXT D:\LMREPORT.COM PAYROLL
IF ERRORLEVEL 1 ECHO null device: FAIL status not 0 >> E:\LOG.TXT
IF NOT ERRORLEVEL 1 ECHO null device: complete >> E:\LOG.TXT
ECHO done >> E:\LOG.TXT
