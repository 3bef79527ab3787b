// The pilot over navigation links: measuring the link ahead on the level itself (where the
// ground under it ends, where a ledge's face stands), a run-up before it where the way comes
// in from the side, and the crossing: on along the link's line, "Jump" at the take-off (or a
// walk off a ledge), and the landing.

#include <algorithm>
#include <cmath>

#include "bot/pilot.h"
#include "bot/pilot_internal.h"
#include "bot/steering.h"
#include "kit/input_names.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"

namespace bot {

using namespace pilot;

namespace {

// The level's solid geometry, for the bot's own rays: not what ignores rays (2), the NPCs'
// bodies (10) or the player's (11).
constexpr std::uint32_t kLevelLayers = ~((1u << 2) | (1u << 10) | (1u << 11));
// Along a link the ground is looked at this often (metres).
constexpr float kGroundStep = 0.1f;
// A run-up corner is put in where the way comes to a link this far off its direction.
constexpr float kAlignedCos = 0.966f;  // 15 degrees
// Within this of the start (or of the take-off, when that is before it) the crossing begins.
constexpr float kBeginWithin = 0.6f;
// Landed where the link ends: within this of its height.
constexpr float kLandedHeight = 0.6f;
// The share of the planned speed a take-off wants, and how far before it the bot still stops
// (the motor brakes from a walk within a third of a metre).
constexpr float kFastEnough = 0.8f;
constexpr float kStopWithin = 0.6f;
// Metres off a link's line the body may be and count as on it.
constexpr float kOnTheLine = 0.4f;
// Link starts this close are the same link's.
constexpr float kSameLinkEnd = 0.3f;

float dot2D(Vec3 a, Vec3 b) { return a.x * b.x + a.z * b.z; }

}  // namespace

std::optional<platform::RaycastHit> Pilot::probe(const Body& body, Vec3 from, Vec3 direction,
                                                 float range) const {
  const auto* physics = engine_.system<platform::PhysicsSystem>();
  if (!physics) return std::nullopt;
  platform::ShapeQuery query;
  query.layerMask = kLevelLayers;
  query.solidOnly = true;
  if (body.player) query.ignoreBody = body.player->ref();
  return physics->raycast(from, platform::normalized(direction), range, query);
}

const platform::nav::NavPathLink* Pilot::linkAt(std::size_t corner) const {
  for (const platform::nav::NavPathLink& l : way_.links)
    if (l.corner == corner) return &l;
  return nullptr;
}

Pilot::Crossing Pilot::measure(const Body& body, std::size_t start) const {
  Crossing c;
  c.start = start;
  c.from = way_.corners[start];
  c.to = way_.corners[start + 1];
  Vec3 across = c.to - c.from;
  across.y = 0;
  const float length = platform::length(across);
  c.dir = length > 1e-4f ? across / length : Vec3{0, 0, 1};
  c.shape.length = length;
  c.shape.rise = c.to.y - c.from.y;
  const platform::nav::NavPathLink* link = linkAt(start);
  c.shape.drop = link && link->kind == platform::nav::NavLinkKind::Drop;
  // The ground at the start's height under the way (the mesh lies up to a cell above it).
  const float step = body.stepHeight();
  for (float s = 0; s <= length; s += kGroundStep) {
    const Vec3 p = c.from + c.dir * s;
    if (!probe(body, {p.x, c.from.y + step, p.z}, {0, -1, 0}, 2 * step + kShin)) {
      c.shape.edge = s;
      break;
    }
  }
  if (c.shape.rise > 0) {
    const auto face = probe(body, c.from + Vec3{0, kShin, 0}, c.dir, length + body.radius());
    if (face && std::fabs(face->normal.y) < kSteepFace) c.shape.face = face->distance;
  }
  Jumper jumper;
  jumper.walkSpeed = body.walkSpeed();
  jumper.sprintSpeed = body.sprintSpeed();
  jumper.jumpSpeed = body.jumpSpeed();
  jumper.gravity = body.gravity();
  jumper.radius = body.radius();
  jumper.stepHeight = step;
  c.plan = planCrossing(c.shape, jumper);
  return c;
}

void Pilot::prepareNextLink(const Body& body) {
  crossing_ = Crossing{};
  const auto next = std::find_if(way_.links.begin(), way_.links.end(),
                                 [&](const auto& l) { return l.corner + 1 >= way_.next; });
  if (next == way_.links.end()) return;
  crossing_ = measure(body, next->corner);
  crossing_.ready = true;
  // Straight at the link's start from far enough back, in its direction.
  const std::size_t at = next->corner;
  if (at == 0 || !planner_.mesh()) return;
  const Vec3 prev = way_.corners[at - 1];
  Vec3 in = crossing_.from - prev;
  in.y = 0;
  const float inLength = platform::length(in);
  const bool aligned = inLength > 1e-3f && dot2D(in / inLength, crossing_.dir) > kAlignedCos;
  const platform::nav::NavMesh& mesh = *planner_.mesh();
  Vec3 runUp;
  crossing_.canRunUp = mesh.findNearest(crossing_.from - crossing_.dir * crossing_.plan.runUp,
                                        {0.2f, 1.0f, 0.2f}, &runUp) &&
                       !mesh.raycast(crossing_.from, runUp).blocked &&
                       !mesh.raycast(prev, runUp).blocked;
  // Coming in on the link's line already, at the speed of the take-off: on from here (unless
  // the last try was too slow).
  const bool fastEnough =
      at == 1 && dot2D(body.velocity(), crossing_.dir) >= kFastEnough * crossing_.plan.speed;
  const bool again = runUpFor_ && groundDistance(*runUpFor_, crossing_.from) < kSameLinkEnd;
  runUpFor_.reset();
  if (!crossing_.canRunUp ||
      (!again && aligned && (inLength >= crossing_.plan.runUp || fastEnough)))
    return;
  way_.corners.insert(way_.corners.begin() + static_cast<std::ptrdiff_t>(at), runUp);
  for (platform::nav::NavPathLink& l : way_.links)
    if (l.corner >= at) ++l.corner;
  ++crossing_.start;
}

bool Pilot::beginCrossing(const Body& body, double now) {
  if (!crossing_.ready || crossing_.active) return false;
  const std::size_t s = crossing_.start;
  if (way_.next != s && !(s == 0 && way_.next == 1)) return false;
  const Vec3 feet = body.feet();
  // A jump at a sprint is run up to from the whole run-up on the link's line; any other from
  // near the start, or its take-off when that comes first.
  const Vec3 rel = feet - crossing_.from;
  const float along = dot2D(rel, crossing_.dir);
  const float aside = std::fabs(rel.x * crossing_.dir.z - rel.z * crossing_.dir.x);
  const bool onTheLine = along < 0 && aside < kOnTheLine;
  const float within = crossing_.plan.sprint && onTheLine
                           ? crossing_.plan.runUp + kBeginWithin
                           : std::max(kBeginWithin, -crossing_.plan.takeOff + kBeginWithin);
  if (groundDistance(feet, crossing_.from) > within) return false;
  if (std::fabs(feet.y - crossing_.from.y) > kLandedHeight) return false;
  crossing_.active = true;
  crossing_.since = now;
  crossing_.pressed = crossing_.leftGround = false;
  noteDecision(now);
  if (explain_ && crossing_.plan.jump)
    explain_(std::string("bot: jumps a link") + (crossing_.plan.sprint ? " at a sprint" : ""));
  else if (explain_)
    explain_("bot: walks off a ledge");
  return true;
}

void Pilot::crossLink(const Body& body, double now) {
  Crossing& c = crossing_;
  const Vec3 feet = body.feet();
  const float along = dot2D(feet - c.from, c.dir);
  // On along the link's line: a point a metre beyond the body on it.
  const Vec3 ahead = c.from + c.dir * (std::max(along, 0.0f) + 1.0f);
  const float yaw = yawOf(c.dir);
  const Turn turn = turnToward(body.viewYaw(), body.viewPitch(), yaw, 0, maxTurn_);
  hands_.look(turn.yaw / body.lookSensitivity(), turn.pitch / body.lookSensitivity());
  const Stick stick = stickToward(ahead - feet, body.viewYaw());
  hands_.move(stick.x, stick.y);
  const bool facing = std::fabs(wrapDegrees(yaw - body.viewYaw())) < 20.0f;
  hands_.hold(kit::kSprintButton, c.plan.sprint && facing);

  const bool grounded = body.grounded();
  // Too slow to clear a gap by the time the brink comes: stop short of it and take a run-up
  // (where the level has room for one).
  if (!c.leftGround && !c.pressed && c.plan.sprint && grounded && c.canRunUp &&
      along > c.plan.takeOff - kStopWithin && body.groundSpeed() < kFastEnough * c.plan.speed) {
    hands_.move(0, 0);
    hands_.hold(kit::kSprintButton, false);
    runUpFor_ = c.from;
    c.active = false;
    c.ready = false;
    way_.plannedAt = -1;
    if (explain_) explain_("bot: too slow for the jump: a run-up first");
    return;
  }
  // Down a ledge the body may slide off its brink still touching ground: half way down counts
  // as having left the top.
  const bool halfWayDown = c.shape.rise < 0 && feet.y < c.from.y + 0.5f * c.shape.rise;
  if (!c.leftGround) {
    if (!grounded || (!c.plan.jump && halfWayDown)) {
      c.leftGround = true;
      noteDecision(now);
    } else if (c.plan.jump) {
      float takeOff = c.plan.takeOff;
      // Up onto a ledge: over its face at the top of the jump, at the speed of the moment.
      if (c.shape.face && !c.plan.sprint && c.shape.rise > 0.5f * body.stepHeight())
        takeOff = *c.shape.face - std::max(body.groundSpeed(), 1.0f) * body.jumpSpeed() /
                                      std::max(body.gravity(), 1.0f);
      // The press acts in the coming frame: take off within half a frame's run of the mark.
      if (along >= takeOff - 0.5f * body.groundSpeed() * frameSeconds_) {
        hands_.hold(kit::kJumpButton, true);
        c.pressed = true;
      }
    }
  } else if (grounded) {
    c.active = false;
    c.ready = false;
    noteDecision(now);
    const bool sameWay = c.start + 1 < way_.corners.size() && way_.corners[c.start + 1] == c.to;
    if (sameWay && std::fabs(feet.y - c.to.y) < kLandedHeight) {
      way_.next = c.start + 1;
    } else if (!sameWay) {
      way_.plannedAt = -1;  // the errand changed meanwhile
    } else {
      // Came down elsewhere (short of the far side): a fresh way from here.
      way_.plannedAt = -1;
      if (explain_) explain_("bot: missed a link's landing");
    }
    return;
  }
  if (now - c.since > kCrossingTimeout) {
    c.active = false;
    c.ready = false;
    way_.plannedAt = -1;
    ++stuckEvents_;
  }
}

}  // namespace bot
