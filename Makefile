# quilvarendos: `make run` to play, `make test` to check everything.
BUILD_DIR ?= build
PREFIX ?= /usr/local
JOBS ?= $(shell nproc 2>/dev/null || echo 4)
CMAKE_FLAGS ?=

.PHONY: all build run test deps test-deps configure lint format clean install package bench pace-table

all: build

deps:
	@scripts/deps.sh build

test-deps:
	@scripts/deps.sh test

$(BUILD_DIR)/CMakeCache.txt:
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS)

configure: $(BUILD_DIR)/CMakeCache.txt

build: deps configure
	cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	./$(BUILD_DIR)/quilvarendos $(ARGS)

test: test-deps configure
	cmake --build $(BUILD_DIR) -j $(JOBS)
	cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS)

# The simulated player's games at every pace and mode (docs/PACE.md);
# PACE_ARGS passes options, e.g. PACE_ARGS="--seeds 20 --fps 12,60".
pace-table: test-deps configure
	cmake --build $(BUILD_DIR) -j $(JOBS) --target qv_pace_table
	./$(BUILD_DIR)/tests/qv_pace_table $(PACE_ARGS)

LINT_SOURCES = $$(git ls-files 'src/*.cpp')

lint: build
	@scripts/deps.sh lint
	run-clang-tidy -quiet -p $(BUILD_DIR) -j $(JOBS) $(LINT_SOURCES) > $(BUILD_DIR)/clang-tidy.log 2>&1 \
		|| { grep -E 'error:|warning:' $(BUILD_DIR)/clang-tidy.log | sort -u; exit 1; }
	cppcheck --quiet --error-exitcode=1 --enable=warning,performance,portability \
		--inline-suppr --std=c++20 -j $(JOBS) -I src $(LINT_SOURCES)

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')

# The checks CI runs besides the tests: formatting and the shell scripts.
.PHONY: format-check shellcheck
format-check:
	@scripts/deps.sh lint
	clang-format --dry-run -Werror $$(git ls-files '*.cpp' '*.h')

shellcheck:
	@scripts/deps.sh lint
	shellcheck -S warning $$(git ls-files '*.sh') .ci/run

install: build
	cmake --install $(BUILD_DIR) --prefix $(PREFIX)

# The Debian packages (docs/INSTALLING.md): build/quilvarendos_VERSION_ARCH.deb
# and build/quilvarendos-board_VERSION_ARCH.deb, the page in it (em++, which
# the package set installs; configured again to find it).
package: deps configure
	@scripts/deps.sh package
	cmake -S . -B $(BUILD_DIR)
	cmake --build $(BUILD_DIR) -j $(JOBS) --target package

clean:
	rm -rf $(BUILD_DIR)

# The world board with the page: one command hosts the whole game on
# 127.0.0.1:8080, the board kept in $(BOARD_DATA) (docs/BOARD.md); the build
# set holds the board's libraries, `make web` the page's compiler.
# BOARD_ARGS passes options, e.g. BOARD_ARGS="--listen 0.0.0.0:8080".
BOARD_DATA ?= board-data
.PHONY: board
board: build web
	./$(BUILD_DIR)/quilvarendos-board --data $(BOARD_DATA) --listen 127.0.0.1:8080 \
		--page $(BUILD_DIR)/web $(BOARD_ARGS)

# The browser version: build/web/ is a static site (open it over http).
.PHONY: web serve
web:
	@scripts/deps.sh web
	QV_MAKE_ICON=$(BUILD_DIR)/qv_make_icon src/platform/web/build.sh $(BUILD_DIR)/web

serve: web
	python3 -m http.server --bind 127.0.0.1 --directory $(BUILD_DIR)/web 8000

# Robustness: the suite under AddressSanitizer and UndefinedBehaviorSanitizer
# (left out: the browser suite, which runs the WebAssembly build, and the
# window suite, whose SDL, X11 and D-Bus libraries leak at exit), the
# libFuzzer targets (clang) for FUZZ_SECONDS each, and the soak run.
SANITIZE_DIR ?= build-sanitize
FUZZ_DIR ?= build-fuzz
SOAK_DIR ?= build-soak
FUZZ_SECONDS ?= 60
SOAK_FRAMES ?= 10000000

.PHONY: test-sanitize fuzz fuzz-build soak
# Its board package leaves the page out (no browser suite runs there), so the
# package tests check the package without the page that `make test` packs.
test-sanitize: test-deps
	cmake -S . -B $(SANITIZE_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQV_SANITIZE=ON \
		-DQV_BOARD_PAGE=OFF $(CMAKE_FLAGS)
	cmake --build $(SANITIZE_DIR) -j $(JOBS)
	cd $(SANITIZE_DIR) && ctest --output-on-failure -j $(JOBS) -E '^browser[._]'

fuzz-build:
	@scripts/deps.sh fuzz
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
		-DQV_BUILD_FUZZ=ON -DQV_BUILD_TESTS=OFF
	cmake --build $(FUZZ_DIR) -j $(JOBS) --target qv_fuzzers

# Each target starts from its committed seeds and keeps what it finds in
# $(FUZZ_DIR)/corpus/<target>; a crash leaves its input in $(FUZZ_DIR)/crashes.
fuzz: fuzz-build
	@mkdir -p $(FUZZ_DIR)/crashes
	@set -e; for t in $$(cd $(FUZZ_DIR)/fuzz && ls fuzz_* | grep -v '\.'); do \
		mkdir -p $(FUZZ_DIR)/corpus/$$t; \
		echo "== $$t for $(FUZZ_SECONDS) s"; \
		$(FUZZ_DIR)/fuzz/$$t -max_total_time=$(FUZZ_SECONDS) -timeout=20 -rss_limit_mb=2048 \
			-print_final_stats=1 -artifact_prefix=$(FUZZ_DIR)/crashes/$$t- \
			$(FUZZ_DIR)/corpus/$$t fuzz/corpus/$$t; \
	done

soak: deps
	cmake -S . -B $(SOAK_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQV_BUILD_FUZZ=ON -DQV_BUILD_TESTS=OFF
	cmake --build $(SOAK_DIR) -j $(JOBS) --target qv_soak
	./$(SOAK_DIR)/fuzz/qv_soak $(SOAK_FRAMES)

# Benchmarks (Release build in $(BENCH_DIR)): engine throughput, the drawing
# primitives against SDL2_gfx, start-up time headless and under Xvfb, the
# window, the browser page beside a floor page in headless Chromium, and the
# kept games the page proves beside the native proofs.
BENCH_DIR ?= build-bench
BENCH_CONFIGURE = cmake -S . -B $(BENCH_DIR) -DQV_BUILD_BENCH=ON -DCMAKE_BUILD_TYPE=Release $(CMAKE_FLAGS)

.PHONY: bench bench-build bench-browser
bench-build:
	@scripts/deps.sh bench
	$(BENCH_CONFIGURE)
	cmake --build $(BENCH_DIR) -j $(JOBS) --target qv_bench_engine qv_bench_driver qv_bench_viewer qv_bench_draw qv_bench_startup \
		qv_window_bench qv_window_floor qv_bench_board quilvarendos-board

bench: bench-build
	$(BENCH_DIR)/bench/qv_bench_engine
	$(BENCH_DIR)/bench/qv_bench_driver
	$(BENCH_DIR)/bench/qv_bench_viewer
	$(BENCH_DIR)/bench/qv_bench_draw
	$(BENCH_DIR)/bench/qv_bench_startup
	$(BENCH_DIR)/bench/qv_bench_board
	bench/board/board_bench.sh $(BENCH_DIR)
	cmake --build $(BENCH_DIR) --target bench_window
	$(MAKE) --no-print-directory bench-browser

# Renderer CPU of the page at 60 fps against a page that only puts and draws
# one 640x480 picture per animation frame (bench/browser/floor.html); and
# kept games proved by the page in Chromium and Firefox beside the native
# proofs (bench/browser/proof_bench.js).
bench-browser:
	@scripts/deps.sh bench
	@scripts/deps.sh web
	$(BENCH_CONFIGURE)
	cmake --build $(BENCH_DIR) -j $(JOBS) --target quilvarendos qv_bench_driver
	tests/browser/setup.sh $(BENCH_DIR)/web
	node bench/browser/browser_bench.js --web $(BENCH_DIR)/web
	node bench/browser/viewer_seek_bench.js --web $(BENCH_DIR)/web --native $(BENCH_DIR)/quilvarendos
	node bench/browser/proof_bench.js --web $(BENCH_DIR)/web --native $(BENCH_DIR)/quilvarendos \
		--driver-bench $(BENCH_DIR)/bench/qv_bench_driver
