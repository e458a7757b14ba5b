// Resource numbers shared by the resource script and the program's code.
// Plain #defines only: the resource compiler's preprocessor reads this file too.
#ifndef VELMORA_RES_RESOURCE_H
#define VELMORA_RES_RESOURCE_H

// Dialog templates.
#define IDD_ABOUTBOX                100
#define IDD_KORAVEL_DIALOG          102

// Icon groups.
#define IDR_MAINFRAME               128
#define IDI_PANEL_ICON              129

// Strings.
#define IDS_ABOUTBOX                101
#define IDS_MAXIMIZE                200
#define IDS_RESTORE                 201
#define IDS_EXIT                    202
#define IDS_BORDER_COLOR            203

// The about entry of the system menu; its low four bits must stay zero.
#define IDM_ABOUTBOX                0x0010

// Controls of the main dialog.
#define IDC_MAXIMIZE                1000
#define IDC_SIZE_TEXT               1001
#define IDC_INFO_TEXT               1002
#define IDC_PANEL_ICON              1003
#define IDC_PANEL                   1004
#define IDC_FRAME                   1005
#define IDC_SWATCH                  1006
#define IDC_BORDER_COLOR            1008

#endif
