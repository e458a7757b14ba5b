# The two commands a new user needs: `make run` and `make test`.
# Each installs what is missing (Debian 12), configures, builds, and runs.

BUILD_DIR ?= build
ASAN_DIR ?= build-asan
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

RUN_PACKAGES = build-essential cmake pkg-config libfreetype-dev libfontconfig-dev libpng-dev \
               libxcb1-dev libxcb-shm0-dev libxcb-randr0-dev libxcb-xinerama0-dev libxcb-xkb-dev libxkbcommon-x11-dev \
               libxcb-ewmh-dev libxcb-icccm4-dev libxcb-xrm-dev \
               binutils-mingw-w64-i686 fonts-ipafont-gothic
TEST_PACKAGES = $(RUN_PACKAGES) libgtest-dev libbenchmark-dev xvfb xdotool x11-apps x11-utils \
                libx11-dev libxtst-dev libxcb-xtest0-dev time strace \
                xserver-xorg-core xserver-xorg-video-dummy x11-xserver-utils openbox

.PHONY: run test build deps-run deps-test configure bench clean

run: deps-run build
	./$(BUILD_DIR)/velmora

# Each target says what it needs configured: a build directory that `make run`
# configured without tests must not pass for a tested one.
test: deps-test
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMORA_TESTS=ON -DVELMORA_BENCH=ON
	cmake --build $(BUILD_DIR) -j $(JOBS)
	cd $(BUILD_DIR) && ctest --output-on-failure -j 1
	cmake -S . -B $(ASAN_DIR) -DCMAKE_BUILD_TYPE=Debug -DVELMORA_SANITIZE=ON -DVELMORA_TESTS=ON -DVELMORA_BENCH=OFF
	cmake --build $(ASAN_DIR) -j $(JOBS)
	cd $(ASAN_DIR) && ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp \
		ctest --output-on-failure -j 1 -LE e2e

build: configure
	cmake --build $(BUILD_DIR) -j $(JOBS) --target velmora

configure:
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMORA_TESTS=OFF -DVELMORA_BENCH=OFF

bench: deps-test
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=Release -DVELMORA_TESTS=ON -DVELMORA_BENCH=ON
	cmake --build $(BUILD_DIR) -j $(JOBS)
	./$(BUILD_DIR)/bench/repaint_bench
	bench/startup_time.sh $(BUILD_DIR)/velmora
	bench/round_trips.sh $(BUILD_DIR)/velmora

deps-run:
	@tools/ensure_packages.sh $(RUN_PACKAGES)

deps-test:
	@tools/ensure_packages.sh $(TEST_PACKAGES)

clean:
	rm -rf $(BUILD_DIR) $(ASAN_DIR)
