# Build-time settings of the site. Each is a cache variable compiled into
# build_settings.h; change them with -D at configure time.

set(KIOSK_VERSION_TEXT "3.0.0+2" CACHE STRING "Version text shown in the top bar")

# Backend
set(KIOSK_BACKEND_BASE_URL "" CACHE STRING
    "Backend base address (https, ending in /). Empty: the run script points the kiosk at the local simulator")

# Terminal sites: name|latitude|longitude, separated by ';'
set(KIOSK_SITES "Dunmarsh|49.29215|-123.02541;Pellory|49.28731|-123.11056;Tamsel|49.01869|-123.16302"
    CACHE STRING "Terminal sites with their positions")

# Placeholder mail domain of the driver accounts the kiosk registers
set(KIOSK_DRIVER_MAIL_DOMAIN "drivers.kiosk.invalid" CACHE STRING "Mail domain of registered driver accounts")

# Telephone exchange and barrier stations
set(KIOSK_PBX_HOST "change_me.pbx.local" CACHE STRING "Host name of the telephone exchange")
set(KIOSK_PBX_AMI_USER "arm_controller" CACHE STRING "Manager-interface user of the exchange")
set(KIOSK_ENTRANCE_ENDPOINT "KELM_507" CACHE STRING "Exchange endpoint of the entrance arm's station")
set(KIOSK_ENTRANCE_LABEL "Entrance ZUN Arm" CACHE STRING "Label of the entrance arm")
set(KIOSK_EXIT_ENDPOINT "KELM_508" CACHE STRING "Exchange endpoint of the exit arm's station")
set(KIOSK_EXIT_LABEL "Exit Arm ZUN" CACHE STRING "Label of the exit arm")

# Kiosk roles: hardware addresses separated by ';'
set(KIOSK_INGATE_MACS "00-1B-21-3A-4F-10;00-1B-21-3A-4F-11" CACHE STRING "Adapter addresses of the in-gate PC")
set(KIOSK_OUTGATE_MACS "00-1B-21-3A-4F-20;00-1B-21-3A-4F-21" CACHE STRING "Adapter addresses of the out-gate PC")
set(KIOSK_ROLE_OVERRIDE "" CACHE STRING
    "Forces the kiosk role: ingate (or in-gate, entrance) or outgate (or out-gate, exit), any letter case; empty or any other value: the role comes from the adapter addresses")

# Gate scanning
set(KIOSK_ENTITLED_COMPANIES "QORB" CACHE STRING "Company codes whose drivers may open an arm by card, ';'-separated")
set(KIOSK_SCANNING_TERMINALS "dunmarsh" CACHE STRING "Terminals (lower case) where gate scanning is enabled, ';'-separated")

# Self-update: both empty means this installation has no updater.
set(KIOSK_UPDATE_URL "" CACHE STRING "https address of the update server")
set(KIOSK_UPDATE_PUBLIC_KEY "" CACHE STRING "Ed25519 public key of the update manifests, hex")

configure_file(${CMAKE_CURRENT_LIST_DIR}/build_settings.h.in
               ${CMAKE_BINARY_DIR}/generated/build_settings.h @ONLY)
